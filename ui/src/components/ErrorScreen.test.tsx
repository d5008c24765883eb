import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import { ErrorBoundary } from "./ErrorBoundary";
import { ErrorScreen } from "./ErrorScreen";

function stubClipboard(write: (text: string) => Promise<void>) {
  const writeText = vi.fn(write);
  Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText } });
  return writeText;
}

afterEach(() => {
  vi.restoreAllMocks();
  Reflect.deleteProperty(navigator, "clipboard");
});

// The second button copies the diagnostic (the first reloads).
async function copy() {
  const [, copyButton] = screen.getAllByRole("button");
  await act(async () => {
    fireEvent.click(copyButton as HTMLElement);
  });
}

describe("ErrorScreen", () => {
  it("is a modal alert dialog covering the window, named by its title", () => {
    render(<ErrorScreen error={new Error("x")} />);
    const dialog = screen.getByRole("alertdialog");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(dialog.className).toContain("z-[100]");
    expect(screen.getByRole("heading").id).toBe(dialog.getAttribute("aria-labelledby"));
  });

  it("copies the native diagnostic report", async () => {
    const fake = installFakeBridge();
    fake.handle("copy_diagnostic_json", () => '{\n  "schema_version": 1\n}');
    const writeText = stubClipboard(() => Promise.resolve());
    render(<ErrorScreen error={new Error("x")} />);
    await copy();
    expect(writeText).toHaveBeenCalledWith('{\n  "schema_version": 1\n}');
    expect(screen.getByRole("status").textContent).toBe("Diagnostic copied");
  });

  it.each<[string, unknown, string]>([
    ["an error", new Error("render failed"), "render failed"],
    ["a text", "plain failure", "plain failure"],
    ["an object", { code: 1 }, '{"code":1}'],
  ])("falls back to its own report for %s when the native one fails", async (_, error, message) => {
    const fake = installFakeBridge();
    fake.fail("copy_diagnostic_json", { code: "diagnostic_failed", kind: "local", message: "no" });
    const writeText = stubClipboard(() => Promise.resolve());
    render(<ErrorScreen error={error} />);
    await copy();
    const report = JSON.parse(writeText.mock.calls[0]?.[0] ?? "") as Record<string, string>;
    expect(Object.keys(report)).toEqual(["error", "generated_at"]);
    expect(report.error).toBe(message);
    expect(Number.isNaN(Date.parse(report.generated_at ?? ""))).toBe(false);
    expect(writeText.mock.calls[0]?.[0]).toContain('\n  "error"');
  });

  it("says so when the clipboard refuses", async () => {
    installFakeBridge();
    stubClipboard(() => Promise.reject(new Error("denied")));
    render(<ErrorScreen error="x" />);
    await copy();
    expect(screen.getByRole("status").textContent).toBe("Couldn't copy diagnostic");
  });
});

describe("ErrorBoundary", () => {
  it("logs the render error and shows the error screen in place of its children", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    function Broken(): never {
      throw new Error("kaput");
    }
    render(
      <ErrorBoundary>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByRole("alertdialog")).toBeDefined();
    expect(log).toHaveBeenCalledWith("ErrorBoundary caught a render error:", expect.any(Error), expect.any(String));
  });
});
