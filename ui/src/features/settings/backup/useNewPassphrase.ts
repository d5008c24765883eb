import { useState } from "react";
import { generatePassphrase } from "../../../lib/passphrase";

export interface NewPassphrase {
  passphrase: string;
  confirm: string;
  /** The generated passphrase while both fields still hold it. */
  generated: string | null;
  /** Both fields are filled and differ. */
  mismatch: boolean;
  setPassphrase: (value: string) => void;
  setConfirm: (value: string) => void;
  generate: () => void;
  clear: () => void;
}

/** A new passphrase with its confirmation; a generated one fills both until either is edited. */
export function useNewPassphrase(): NewPassphrase {
  const [passphrase, setPass] = useState("");
  const [confirm, setConf] = useState("");
  const [generated, setGenerated] = useState<string | null>(null);

  const edit = (set: (value: string) => void) => (value: string) => {
    set(value);
    if (generated !== null && value !== generated) setGenerated(null);
  };

  return {
    passphrase,
    confirm,
    generated,
    mismatch: passphrase !== "" && confirm !== "" && passphrase !== confirm,
    setPassphrase: edit(setPass),
    setConfirm: edit(setConf),
    generate: () => {
      const value = generatePassphrase();
      setPass(value);
      setConf(value);
      setGenerated(value);
    },
    clear: () => {
      setPass("");
      setConf("");
      setGenerated(null);
    },
  };
}
