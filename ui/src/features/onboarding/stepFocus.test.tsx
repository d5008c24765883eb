import { act, fireEvent, render, screen } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { describe, expect, it } from "vitest";
import { I18nProvider } from "../../i18n";
import type { Capabilities } from "../../lib/types";
import { installFakeBridge } from "../../test/fakeBridge";
import { OnboardingWizard } from "./OnboardingWizard";

// The control that has the focus when a step shows, reached as a keyboard user reaches it: the
// step's button focused, then pressed; the step it leaves goes with the focus on it.

async function flush() {
  await act(async () => {
    for (let i = 0; i < 12; i++) await Promise.resolve();
  });
}

async function renderWizard(caps: Partial<Capabilities>) {
  const fake = installFakeBridge({ locked: true });
  fake.state.capabilities = { ...fake.state.capabilities, ...caps };
  const router = createMemoryRouter([{ path: "/onboarding", element: <OnboardingWizard /> }], { initialEntries: ["/onboarding"] });
  render(
    <I18nProvider>
      <RouterProvider router={router} />
    </I18nProvider>,
  );
  await flush();
}

async function press(name: string) {
  const button = screen.getByRole("button", { name });
  button.focus();
  fireEvent.click(button);
  await flush();
}
const choose = (name: RegExp | string) => fireEvent.click(screen.getByRole("radio", { name }));

/** What has the focus: a choice by its label's title, else the control's own name. */
function focused(): string {
  const active = document.activeElement;
  if (active instanceof HTMLInputElement && active.type === "radio") {
    return `choice: ${active.closest("label")?.querySelector("span span")?.textContent}`;
  }
  if (active instanceof HTMLInputElement) return `field: ${active.labels?.[0]?.textContent ?? active.type}`;
  return `${active?.tagName.toLowerCase()}: ${active?.textContent}`;
}

interface Case {
  what: string;
  caps: Partial<Capabilities>;
  steps: () => Promise<void>;
  expected: string;
}

const FRESH = { vault_present: false, os_keystore_usable: true, biometric_keystore: false };
const toUnlock = async () => {
  await press("Get started");
  fireEvent.click(screen.getByRole("checkbox"));
  await press("Continue");
};

const CASES: Case[] = [
  {
    what: "the passphrase step, forward: the checked first choice",
    caps: FRESH,
    steps: () => press("Get started"),
    expected: "choice: Generate a strong one for me (recommended)",
  },
  {
    what: "the unlock step, forward: the preferred choice checked",
    caps: FRESH,
    steps: toUnlock,
    expected: "choice: OS keystore, no per-read prompt",
  },
  {
    what: "the unlock step after Back, a choice other than the preferred one checked",
    caps: { ...FRESH, biometric_keystore: true },
    steps: async () => {
      await toUnlock();
      choose(/OS keystore/);
      await press("Continue");
      await press("Back");
    },
    expected: "choice: OS keystore, no per-read prompt",
  },
  {
    what: "the unlock step after Back, the second choice checked",
    caps: FRESH,
    steps: async () => {
      await toUnlock();
      choose(/Type the passphrase each session/);
      await press("Continue");
      await press("Back");
    },
    expected: "choice: Type the passphrase each session",
  },
  {
    what: "the passphrase step after Back, its second choice checked: the field that choice shows",
    caps: FRESH,
    steps: async () => {
      await press("Get started");
      choose("Type my own");
      fireEvent.change(screen.getByLabelText("Passphrase"), { target: { value: "a long enough passphrase" } });
      fireEvent.change(screen.getByLabelText("Confirm"), { target: { value: "a long enough passphrase" } });
      await press("Continue");
      await press("Back");
    },
    expected: "field: Passphrase",
  },
  {
    what: "the welcome step after Back: its one button",
    caps: FRESH,
    steps: async () => {
      await press("Get started");
      await press("Back");
    },
    expected: "button: Get started",
  },
];

describe("the step focus plan", () => {
  it.each(CASES)("$what", async ({ caps, steps, expected }) => {
    await renderWizard(caps);
    await steps();
    expect(focused()).toEqual(expected);
  });
});
