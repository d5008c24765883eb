import { act, render, renderHook, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider, setPref, t, useI18n, usePlural, useTranslate } from "./index";
import { LANGUAGE_EVENT, LANGUAGE_STORAGE_KEY } from "./language";

function withProvider({ children }: { children: ReactNode }) {
  return <I18nProvider>{children}</I18nProvider>;
}

function browserLanguage(tag: string) {
  vi.spyOn(navigator, "language", "get").mockReturnValue(tag);
}

function StatusLabel() {
  const { t } = useI18n();
  return <span data-testid="label">{t("status.vault.unlocked")}</span>;
}

beforeEach(() => {
  localStorage.clear();
  browserLanguage("en-US");
});

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("I18nProvider", () => {
  it.each([
    [null, "es-PR", "es", "Desbloqueado"],
    ["system", "en-GB", "en", "Unlocked"],
    ["es", "en-US", "es", "Desbloqueado"],
    ["en", "es-ES", "en", "Unlocked"],
    ["fr", "es-419", "es", "Desbloqueado"],
  ])("stored %j with browser %s gives %s", (stored, tag, locale, text) => {
    if (stored !== null) localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    browserLanguage(tag);
    const { result } = renderHook(() => useI18n(), { wrapper: withProvider });
    expect(result.current.locale).toBe(locale);
    expect(result.current.t("status.vault.unlocked")).toBe(text);
  });

  it("applies setPref at once, stores it and announces nothing", () => {
    const announced = vi.fn();
    window.addEventListener(LANGUAGE_EVENT, announced);
    const { result } = renderHook(() => useI18n(), { wrapper: withProvider });

    act(() => result.current.setPref("es"));

    expect(result.current.pref).toBe("es");
    expect(result.current.locale).toBe("es");
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("es");
    expect(announced).not.toHaveBeenCalled();
    window.removeEventListener(LANGUAGE_EVENT, announced);
  });

  it("follows a choice made in another window through the storage event", () => {
    render(
      <I18nProvider>
        <StatusLabel />
      </I18nProvider>,
    );
    expect(screen.getByTestId("label").textContent).toBe("Unlocked");

    // The main window stores the choice; this window (the popover) only sees the event.
    act(() => {
      localStorage.setItem(LANGUAGE_STORAGE_KEY, "es");
      window.dispatchEvent(new StorageEvent("storage", { key: LANGUAGE_STORAGE_KEY, newValue: "es" }));
    });
    expect(screen.getByTestId("label").textContent).toBe("Desbloqueado");

    // Any storage event re-reads the preference, whatever its key.
    act(() => {
      localStorage.removeItem(LANGUAGE_STORAGE_KEY);
      window.dispatchEvent(new StorageEvent("storage", { key: "wenvara.theme" }));
    });
    expect(screen.getByTestId("label").textContent).toBe("Unlocked");
  });

  it("follows the standalone setPref through the language event", () => {
    render(
      <I18nProvider>
        <StatusLabel />
      </I18nProvider>,
    );
    act(() => setPref("es"));
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("es");
    expect(screen.getByTestId("label").textContent).toBe("Desbloqueado");
  });

  it("keeps t while the locale stays and replaces it when the locale changes", () => {
    const { result, rerender } = renderHook(() => useI18n(), { wrapper: withProvider });
    const first = result.current.t;

    rerender();
    act(() => result.current.setPref("en"));
    expect(result.current.t).toBe(first);

    act(() => result.current.setPref("es"));
    expect(result.current.t).not.toBe(first);
  });
});

describe("useI18n", () => {
  it("refuses to work outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(() => useI18n())).toThrow("useI18n must be used inside <I18nProvider>");
  });
});

describe("useTranslate", () => {
  it("is the provider's t inside the provider", () => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, "es");
    const { result } = renderHook(() => ({ tr: useTranslate(), ctx: useI18n() }), { wrapper: withProvider });
    expect(result.current.tr).toBe(result.current.ctx.t);
  });

  it("uses the browser's language outside the provider", () => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, "en");
    browserLanguage("es-ES");
    const { result } = renderHook(() => useTranslate());
    expect(result.current("errorBoundary.title")).toBe("Algo salió mal");
  });
});

describe("usePlural", () => {
  it.each([
    [0, "0 secrets"],
    [1, "1 secret"],
    [2, "2 secrets"],
    [-1, "-1 secrets"],
    [1.5, "1.5 secrets"],
  ])("count %s reads %j", (count, expected) => {
    const { result } = renderHook(() => usePlural(), { wrapper: withProvider });
    expect(result.current("popover.secretCount", count)).toBe(expected);
  });

  it("keeps the other values and works outside the provider", () => {
    const { result } = renderHook(() => usePlural());
    expect(result.current("import.preview.commit", 1, { name: "unused" })).toBe("Import 1 item");
    expect(result.current("breach.section.seen", 3)).toBe("seen 3 times");
  });
});

describe("t outside React", () => {
  it("uses the stored preference", () => {
    expect(t("nav.settings")).toBe("Settings");
    localStorage.setItem(LANGUAGE_STORAGE_KEY, "es");
    expect(t("nav.settings")).toBe("Ajustes");
    expect(t("quick.toast.copied", { secs: 20 })).toBe("Copiado · se borra en 20 s");
  });
});
