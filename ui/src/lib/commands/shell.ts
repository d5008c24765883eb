// Settings file, windows and the application itself.
import type { UserConfig } from "../types";
import { bool, nullable, text, unread } from "./answerShape";
import * as a from "./answers";
import { call } from "./call";

export function getUserConfig(): Promise<UserConfig> {
  return call("get_user_config", a.userConfig);
}

export function setScreenRecordBlock(args: { value: boolean }): Promise<null> {
  return call("set_screen_record_block", unread, { value: args.value });
}

export function setBreachCheckEnabled(args: { value: boolean }): Promise<null> {
  return call("set_breach_check_enabled", unread, { value: args.value });
}

export function setIdleLockTimeout(args: { seconds: number }): Promise<null> {
  return call("set_idle_lock_timeout", unread, { seconds: args.seconds });
}

export function setOtpLiveWindow(args: { seconds: number }): Promise<null> {
  return call("set_otp_live_window", unread, { seconds: args.seconds });
}

export function shouldLaunchOnboarding(): Promise<boolean> {
  return call("should_launch_onboarding", bool);
}

export function showMainWindowCmd(): Promise<null> {
  return call("show_main_window_cmd", unread);
}

export function popoverHide(): Promise<null> {
  return call("popover_hide", unread);
}

export function quickAccessHide(): Promise<null> {
  return call("quick_access_hide", unread);
}

export function quickAccessToggle(): Promise<null> {
  return call("quick_access_toggle", unread);
}

/** The registered global chord, or null when none could be registered. */
export function quickAccessShortcutStatus(): Promise<string | null> {
  return call("quick_access_shortcut_status", nullable(text));
}

export function openSecretInMain(args: { name: string }): Promise<null> {
  return call("open_secret_in_main", unread, { name: args.name });
}

export function setBlurHideSuspended(args: { suspended: boolean }): Promise<null> {
  return call("set_blur_hide_suspended", unread, { suspended: args.suspended });
}

export function quitApp(): Promise<null> {
  return call("quit_app", unread);
}
