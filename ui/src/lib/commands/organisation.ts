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
import { listOf, record, text, unread } from "./answerShape";
import * as a from "./answers";
import { call } from "./call";

export function spaceList(): Promise<SpaceWithMembers[]> {
  return call("space_list", listOf(record({ space: a.space, members: listOf(text) })));
}

export function spaceCreate(args: { draft: SpaceDraft }): Promise<Space> {
  return call("space_create", a.space, { draft: args.draft });
}

export function spaceUpdate(args: { id: string; patch: SpacePatch }): Promise<Space> {
  return call("space_update", a.space, { id: args.id, patch: args.patch });
}

export function spaceDelete(args: { id: string }): Promise<null> {
  return call("space_delete", unread, { id: args.id });
}

export function partyList(): Promise<Party[]> {
  return call("party_list", listOf(a.party));
}

export function partyCreate(args: { draft: PartyDraft }): Promise<Party> {
  return call("party_create", a.party, { draft: args.draft });
}

export function partyUpdate(args: { id: string; patch: PartyPatch }): Promise<unknown> {
  return call("party_update", unread, { id: args.id, patch: args.patch });
}

export function partyDelete(args: { id: string }): Promise<null> {
  return call("party_delete", unread, { id: args.id });
}

export function projectList(): Promise<Project[]> {
  return call("project_list", listOf(a.project));
}

export function projectCreate(args: { draft: ProjectDraft }): Promise<unknown> {
  return call("project_create", unread, { draft: args.draft });
}

export function projectUpdate(args: { id: string; patch: ProjectPatch }): Promise<unknown> {
  return call("project_update", unread, { id: args.id, patch: args.patch });
}

export function projectDelete(args: { id: string }): Promise<null> {
  return call("project_delete", unread, { id: args.id });
}
