import { Box, Building2, Code2, FlaskConical, Moon, Server, UserRound, Wallet, type LucideIcon } from "lucide-react";
import type { SpaceIcon } from "../../../lib/types";

export const spaceIconComponents: Record<SpaceIcon, LucideIcon> = {
  box: Box,
  building: Building2,
  person: UserRound,
  code: Code2,
  server: Server,
  wallet: Wallet,
  flask: FlaskConical,
  moon: Moon,
};
