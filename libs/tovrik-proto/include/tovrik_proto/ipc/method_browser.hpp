/*
 * Defines the requests about browser tabs, fills and logins, each as a plain struct with a table
 * of its JSON keys. As with the other requests, a filled struct is held in Method and written by
 * write_method, tag first and then the rows in order. Tabs are named by number, sites by an origin
 * text and waiting fill requests by a request id. The structs pass these on as given and do not
 * check that they belong together.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"
#include "tovrik_proto/ipc/reply_records.hpp"
#include "tovrik_proto/ipc/request_enums.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::ipc::method {

// Requests of the browser companion. Tab ids are signed 64-bit integers.

struct BrowserCandidates {
  // An unset query is written as null, while an empty query is written as an empty string; the
  // origin is a plain string and has no unset state.
  static constexpr std::string_view tag = "browser_candidates";
  std::string origin;
  std::optional<std::string> query;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BrowserCandidates&, const BrowserCandidates&) = default;
};

struct BrowserFill {
  static constexpr std::string_view tag = "browser_fill";
  std::string name;
  std::string origin;
  // None is written as null. The number 0 is a value like any other, so it must not be used to
  // mean that there is no tab.
  std::optional<std::int64_t> tab_id;
  // An empty list is written as [], and the order of the entries is kept.
  std::vector<BrowserField> fields;
  // Starts as User, so a fill begun in any other way must set this explicitly.
  FillInitiator initiator = FillInitiator::User;
  // Holds the id of a fill request when the fill answers one; otherwise it stays none and is
  // written as null.
  std::optional<std::string> request_id;
  bool link_origin = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BrowserFill&, const BrowserFill&) = default;
};

// Both credentials travel as base64 text.
struct BrowserSaveLogin {
  static constexpr std::string_view tag = "browser_save_login";
  std::string origin;
  std::optional<std::string> name;
  // The username gets the same SecretString type as the password, so keep both out of plain
  // strings. The origin and the name are ordinary text.
  SecretString username_b64;
  SecretString password_b64;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BrowserSaveLogin&, const BrowserSaveLogin&) = default;
};

struct BrowserTabEvent {
  static constexpr std::string_view tag = "browser_tab_event";
  // Not optional here, unlike in the other requests that carry a tab. A tab id that was not filled
  // in goes out as 0 and looks like a real one, so the caller must set it. The same holds for
  // event, which starts as Navigated.
  std::int64_t tab_id = 0;
  TabEvent event = TabEvent::Navigated;
  std::optional<std::string> origin;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BrowserTabEvent&, const BrowserTabEvent&) = default;
};

// Carries no caller role.
struct BrowserTaintCheck {
  static constexpr std::string_view tag = "browser_taint_check";
  // None gives {"method":"browser_taint_check","tab_id":null}, and tab 7 gives the same object
  // with 7 in place of null.
  std::optional<std::int64_t> tab_id;

  friend bool operator==(const BrowserTaintCheck&, const BrowserTaintCheck&) = default;
};

// Asks for a fill by name and has no origin member, while BrowserFill itself requires one. The
// reason is optional, unlike in RequestReveal, so a missing one is null and not an empty string.
struct BrowserFillRequest {
  static constexpr std::string_view tag = "browser_fill_request";
  std::string name;
  std::optional<std::int64_t> tab_id;
  std::optional<std::string> reason;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BrowserFillRequest&, const BrowserFillRequest&) = default;
};

struct BrowserPendingRequests {
  static constexpr std::string_view tag = "browser_pending_requests";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BrowserPendingRequests&, const BrowserPendingRequests&) = default;
};

// Takes the id of the request, not its name or tab.
struct BrowserRequestDismiss {
  static constexpr std::string_view tag = "browser_request_dismiss";
  std::string request_id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const BrowserRequestDismiss&, const BrowserRequestDismiss&) = default;
};

}  // namespace tovrik_proto::ipc::method

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::method::BrowserCandidates> {
  using R = ipc::method::BrowserCandidates;
  static constexpr FieldDesc fields[] = {
      field<&R::origin>("origin", Presence::Required),
      field<&R::query>("query", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BrowserCandidates", fields};
};

template <>
struct RecordTraits<ipc::method::BrowserFill> {
  using R = ipc::method::BrowserFill;
  // The member pointer for the list must be qualified with R, because the plain name fields means
  // this table inside the trait. The flag link_origin has no skip rule and is written even when
  // false.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::origin>("origin", Presence::Required),
      field<&R::tab_id>("tab_id", Presence::Optional),
      field<&R::fields>("fields", Presence::Required),
      field<&R::initiator>("initiator", Presence::Required),
      field<&R::request_id>("request_id", Presence::Optional),
      field<&R::link_origin>("link_origin", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BrowserFill", fields};
};

template <>
struct RecordTraits<ipc::method::BrowserSaveLogin> {
  using R = ipc::method::BrowserSaveLogin;
  // An unset name is written as null. Both credentials pass through the writer here, whose buffer
  // wipes itself; copying the finished text elsewhere would lose that protection.
  static constexpr FieldDesc fields[] = {
      field<&R::origin>("origin", Presence::Required),
      field<&R::name>("name", Presence::Optional),
      field<&R::username_b64>("username_b64", Presence::Required),
      field<&R::password_b64>("password_b64", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BrowserSaveLogin", fields};
};

template <>
struct RecordTraits<ipc::method::BrowserTabEvent> {
  using R = ipc::method::BrowserTabEvent;
  // Of these rows just origin can be null; tab_id, event and role are written with a value each
  // time.
  static constexpr FieldDesc fields[] = {
      field<&R::tab_id>("tab_id", Presence::Required),
      field<&R::event>("event", Presence::Required),
      field<&R::origin>("origin", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BrowserTabEvent", fields};
};

template <>
struct RecordTraits<ipc::method::BrowserTaintCheck> {
  using R = ipc::method::BrowserTaintCheck;
  static constexpr FieldDesc fields[] = {
      field<&R::tab_id>("tab_id", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct variant Method::BrowserTaintCheck", fields};
};

template <>
struct RecordTraits<ipc::method::BrowserFillRequest> {
  using R = ipc::method::BrowserFillRequest;
  // With the name "a" alone this gives "name":"a","tab_id":null,"reason":null,"role":"ui" after
  // the tag.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::tab_id>("tab_id", Presence::Optional),
      field<&R::reason>("reason", Presence::Optional),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BrowserFillRequest", fields};
};

template <>
struct RecordTraits<ipc::method::BrowserPendingRequests> {
  using R = ipc::method::BrowserPendingRequests;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BrowserPendingRequests", fields};
};

template <>
struct RecordTraits<ipc::method::BrowserRequestDismiss> {
  using R = ipc::method::BrowserRequestDismiss;
  static constexpr FieldDesc fields[] = {
      field<&R::request_id>("request_id", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::BrowserRequestDismiss", fields};
};

}  // namespace tovrik_proto::codec
