// The misbehaving stand-in's schedule: what it does with the n-th request it
// receives, decided from a seed alone, so that a run can be repeated.
#pragma once

#include <cstdint>
#include <string_view>

namespace bd::standin {

enum class Misbehaviour {
  kNone,         // answers at once, as it should
  kSlow,         // answers after kSlowDelay, within the client's time-out
  kLate,         // handles the request, answers after kLateDelay: after the client gave up and sent its next request
  kFail,         // 500, without handling the request
  kResetBefore,  // resets the connection without handling the request
  kResetAfter,   // handles the request, then resets the connection instead of answering
  kTruncated,    // handles the request, then sends a body shorter than its Content-Length and closes
  kOversized,    // handles the request, answers with an oversized body
  kWrongJSON,    // handles the request, answers with a body that is not the JSON asked for
  kRedirectAway, // redirects to another host, without handling the request
  kRedirectPage, // redirects to a page of its own that answers 200, without handling the request
};

std::string_view Name(Misbehaviour m);

// Whether the request is handled (its records stored) before the answer goes
// wrong, and whether the client gets the status of that handling intact.
bool Handles(Misbehaviour m);
bool AnswerArrives(Misbehaviour m);

// Requests come in stretches of kStretch: every third stretch is calm (no
// misbehaviour at all), so the client can catch up; in the others about two
// requests in five misbehave.
inline constexpr uint64_t kStretch = 50;

// Pick is what the server does with request n (counted from 0) under seed.
Misbehaviour Pick(uint64_t seed, uint64_t n);

}  // namespace bd::standin
