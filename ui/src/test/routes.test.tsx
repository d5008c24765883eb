import { render, screen } from "@testing-library/react";
import { RouterProvider } from "react-router";
import { describe, expect, it, vi } from "vitest";
import { createAppRouter } from "../routes";

function renderAt(hash: string) {
  window.location.hash = hash;
  render(<RouterProvider router={createAppRouter()} />);
}

describe("hash routes", () => {
  it.each([
    ["#/", "Main window"],
    ["", "Main window"],
    ["#/popover", "Popover"],
    ["#/quick-access", "Quick Access"],
    ["#/nowhere", "Main window"],
  ])("%s shows the %s placeholder", async (hash, name) => {
    renderAt(hash);
    expect(await screen.findByRole("heading", { name })).toBeDefined();
    expect(screen.getAllByRole("img", { name: "Wenvara" })).toHaveLength(1);
  });

  it("an unknown route is replaced by the main route", async () => {
    renderAt("#/nowhere");
    await screen.findByRole("heading", { name: "Main window" });
    expect(window.location.hash).toBe("#/");
  });
});

describe("version on the main route", () => {
  it("shows the build version when no native bridge is injected", async () => {
    renderAt("#/");
    expect((await screen.findByText("1.8.0")).dataset.testid).toBe("version");
  });

  it("shows the version the shell reports", async () => {
    const invoke = vi.fn(() => Promise.resolve("1.8.1"));
    window.__WENVARA__ = { invoke, listen: vi.fn() };
    renderAt("#/");
    await screen.findByText("1.8.1");
    expect(invoke).toHaveBeenCalledWith("plugin:app|version", {});
  });

  it("falls back to the build version when the shell's query fails", async () => {
    window.__WENVARA__ = { invoke: vi.fn(() => Promise.reject("Command plugin:app|version not allowed by ACL")), listen: vi.fn() };
    renderAt("#/");
    await screen.findByText("1.8.0");
  });

  it.each(["#/popover", "#/quick-access"])("%s calls no shell command", async (hash) => {
    const invoke = vi.fn(() => Promise.resolve("1.8.0"));
    window.__WENVARA__ = { invoke, listen: vi.fn() };
    renderAt(hash);
    await screen.findByRole("heading");
    expect(invoke).not.toHaveBeenCalled();
  });
});
