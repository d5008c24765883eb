/** Value inputs never check, complete, correct or capitalise what is typed. */
export const VALUE_INPUT = { spellCheck: false, autoComplete: "off", autoCorrect: "off", autoCapitalize: "off" } as const;
