import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { toast } from "../lib/toast";
import { Toaster } from "./Toaster";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  act(() => {
    vi.runAllTimers();
  });
  vi.useRealTimers();
});

const messages = () => [...document.querySelectorAll("[data-kind]")].map((e) => [e.getAttribute("data-kind"), e.textContent]);

describe("Toaster", () => {
  it("shows nothing without toasts", () => {
    render(<Toaster />);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("shows every toast in order, newest at the bottom, without merging equal ones", () => {
    render(<Toaster />);
    act(() => {
      toast.success("Saved");
      toast.error("Failed");
      toast.info("Saved");
    });
    expect(messages()).toEqual([
      ["success", "Saved×"],
      ["error", "Failed×"],
      ["info", "Saved×"],
    ]);
  });

  it("dismisses each toast after 5 s or on its close button", () => {
    render(<Toaster />);
    act(() => toast.info("first"));
    act(() => {
      vi.advanceTimersByTime(4000);
    });
    act(() => toast.info("second"));
    act(() => {
      vi.advanceTimersByTime(1000);
    });
    expect(messages()).toEqual([["info", "second×"]]);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("renders a message as text, never as markup", () => {
    render(<Toaster />);
    act(() => toast.error("<img src=x onerror=alert(1)>"));
    expect(document.querySelector("img")).toBeNull();
    expect(screen.getByText("<img src=x onerror=alert(1)>")).toBeDefined();
  });
});
