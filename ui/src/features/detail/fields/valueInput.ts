/** Value inputs never go through the browser's text helpers. */
export const VALUE_INPUT = { spellCheck: false, autoComplete: "off", autoCorrect: "off", autoCapitalize: "off" } as const;
