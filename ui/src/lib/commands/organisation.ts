// Spaces, parties and projects.
import type {
  Party,
  PartyDraft,
  PartyPatch,
  Project,
  ProjectDraft,
  ProjectPatch,
  Space,
  SpaceDraft,
  SpacePatch,
  SpaceWithMembers,
} from "../types";
import { call } from "./call";

export function spaceList(): Promise<SpaceWithMembers[]> {
  return call("space_list");
}

export function spaceCreate(args: { draft: SpaceDraft }): Promise<Space> {
  return call("space_create", { draft: args.draft });
}

export function spaceUpdate(args: { id: string; patch: SpacePatch }): Promise<Space> {
  return call("space_update", { id: args.id, patch: args.patch });
}

export function spaceDelete(args: { id: string }): Promise<null> {
  return call("space_delete", { id: args.id });
}

export function partyList(): Promise<Party[]> {
  return call("party_list");
}

export function partyCreate(args: { draft: PartyDraft }): Promise<Party> {
  return call("party_create", { draft: args.draft });
}

export function partyUpdate(args: { id: string; patch: PartyPatch }): Promise<Party> {
  return call("party_update", { id: args.id, patch: args.patch });
}

export function partyDelete(args: { id: string }): Promise<null> {
  return call("party_delete", { id: args.id });
}

export function projectList(): Promise<Project[]> {
  return call("project_list");
}

export function projectCreate(args: { draft: ProjectDraft }): Promise<Project> {
  return call("project_create", { draft: args.draft });
}

export function projectUpdate(args: { id: string; patch: ProjectPatch }): Promise<Project> {
  return call("project_update", { id: args.id, patch: args.patch });
}

export function projectDelete(args: { id: string }): Promise<null> {
  return call("project_delete", { id: args.id });
}
