// The frame of every exported function, declared once with its parameters:
//
//   MARLIX_EXPORT(int, Vx_Set_Speed, (int, print)) {
//     return label::set_speed(call, job, print);
//   }
//
// defines `extern "C" int Vx_Set_Speed(int print)`, which runs the call frame (core/call.h:
// the lock, the trace record, the catch that keeps exceptions inside the library) and then
// the body after the declaration, with the frame as `call`, the job the call acts on as `job`
// and the arguments under their own names. The body is a thin call into a typed command
// function of the layers below.
//
// Each parameter is (type, name) or (type, name, trace form). The name is the one the header
// gives; the trace record lists the parameters in their order, each with the label
// "\tNAME: " and the value as the type traces it (numbers, characters, texts; "\tNAME
// address: 0x" and the address for a buffer the function fills; the number pointed to for an
// int*). A trace form says otherwise: omitted, bytes(length), as_unsigned, upper_letter, and
// traced_last(form) to move a parameter behind the others.
//
// MARLIX_EXPORT_AS(options, ...) takes the frame's options first: kUntraced for a function
// that writes no record, kTracedByBody for one whose body writes the record itself from
// call.trace_args() (a record built in steps), memory_result(N) for the result a memory
// failure gives (0, null or nothing otherwise). MARLIX_EXPORT_CXX_AS exports the function
// under its C++ name. MARLIX_EXPORT_WITHOUT_JOB(...) makes a frame that acts on no job and
// takes no job's lock, for a function that chooses, makes or frees jobs or changes only what
// all jobs share: its body has no `job`.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/call.h"
#include "core/state.h"
#include "core/trace.h"
#include "core/zpl.h"

namespace marlix::api {

enum class Tracing { kFrame, kBody, kNone };

struct FrameOptions {
  Tracing tracing = Tracing::kFrame;
  int memory_result = 0;
  bool acts_on_job = true;
};

inline constexpr FrameOptions kTraced{};
inline constexpr FrameOptions kUntraced{Tracing::kNone, 0};
inline constexpr FrameOptions kTracedByBody{Tracing::kBody, 0};
inline constexpr FrameOptions kWithoutJob{Tracing::kNone, 0, false};
constexpr FrameOptions memory_result(int result, Tracing tracing = Tracing::kFrame) {
  return {tracing, result};
}

// Trace forms.
struct Omitted {};
inline constexpr Omitted omitted;
struct AsUnsigned {};
inline constexpr AsUnsigned as_unsigned;
struct UpperLetter {};
inline constexpr UpperLetter upper_letter;
struct Bytes {
  std::size_t length;
};
constexpr Bytes bytes(std::size_t length) {
  return {length};
}
template <class Form>
struct TracedLast {
  Form form;
};
template <class Form>
constexpr TracedLast<Form> traced_last(Form form) {
  return {form};
}

// One parameter's line of the trace record, or none.
struct TraceEntry {
  core::TraceArg arg{};
  bool traced = true;
  bool last = false;
};

// The labels of one parameter: "\tNAME: " and "\tNAME address: 0x".
struct Labels {
  std::string_view plain;
  std::string_view address;
};

template <class T>
TraceEntry trace_entry(Labels labels, T value) {
  if constexpr (std::is_same_v<T, char*>) {
    return {{labels.address, core::TraceValue::address(value)}};
  } else if constexpr (std::is_same_v<T, int*>) {
    return {{labels.plain, core::TraceValue::pointee(value)}};
  } else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
    return {{labels.address, core::TraceValue::address(value)}};  // a structure it fills
  } else {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, unsigned> ||
                      std::is_same_v<T, char> || std::is_same_v<T, const char*>,
                  "this parameter's type needs a trace form");
    return {{labels.plain, value}};
  }
}
template <class T>
TraceEntry trace_entry(Labels, T, Omitted) {
  return {{}, false};
}
template <class T>
TraceEntry trace_entry(Labels labels, T value, AsUnsigned) {
  return {{labels.plain, static_cast<unsigned>(value)}};
}
inline TraceEntry trace_entry(Labels labels, char value, UpperLetter) {
  return {{labels.plain, core::upper(value)}};
}
inline TraceEntry trace_entry(Labels labels, const void* value, Bytes form) {
  return {{labels.plain, core::TraceValue::bytes(value, value != nullptr ? form.length : 0)}};
}
template <class T, class Form>
TraceEntry trace_entry(Labels labels, T value, TracedLast<Form> form) {
  TraceEntry entry = trace_entry(labels, value, form.form);
  entry.last = true;
  return entry;
}

// The record's argument lines: the parameters in their order, those traced last behind.
template <std::size_t N>
struct TraceList {
  std::array<core::TraceArg, N> args{};
  std::size_t count = 0;
  std::span<const core::TraceArg> view() const { return {args.data(), count}; }
};

template <class... Entries>
TraceList<sizeof...(Entries)> trace_list(const Entries&... entries) {
  TraceList<sizeof...(Entries)> list;
  for (const bool last : {false, true}) {
    for (const TraceEntry& entry : std::initializer_list<TraceEntry>{entries...}) {
      if (entry.traced && entry.last == last) list.args[list.count++] = entry.arg;
    }
  }
  return list;
}
inline TraceList<0> trace_list() {
  return {};
}

// Runs the frame of `name`: the trace record from `trace()` (a generic lambda, made only
// when the record is), then `body(call, job)` inside the call, with the job the call acts on.
template <FrameOptions kOptions, std::size_t N, class Trace, class Body>
auto run_frame(std::string_view name, const std::array<std::string_view, N>& parameters,
               Trace trace, Body body) noexcept {
  const auto run = [&](const core::Call& call) { return body(call, call.job()); };
  if constexpr (!kOptions.acts_on_job) {
    static_assert(kOptions.tracing == Tracing::kNone);
    return core::Call::without_job(name, parameters).run(run, kOptions.memory_result);
  } else if constexpr (kOptions.tracing == Tracing::kNone) {
    return core::Call::untraced(name, parameters).run(run, kOptions.memory_result);
  } else {
    const auto list = trace(0);
    return core::Call(name, list.view(), parameters, kOptions.tracing == Tracing::kFrame)
        .run(run, kOptions.memory_result);
  }
}

}  // namespace marlix::api

// The preprocessor's walk over the parameters.
#define MARLIX_API_PARENS ()
#define MARLIX_API_EXPAND(...) \
  MARLIX_API_EXPAND3(MARLIX_API_EXPAND3(MARLIX_API_EXPAND3(MARLIX_API_EXPAND3(__VA_ARGS__))))
#define MARLIX_API_EXPAND3(...) \
  MARLIX_API_EXPAND2(MARLIX_API_EXPAND2(MARLIX_API_EXPAND2(MARLIX_API_EXPAND2(__VA_ARGS__))))
#define MARLIX_API_EXPAND2(...) \
  MARLIX_API_EXPAND1(MARLIX_API_EXPAND1(MARLIX_API_EXPAND1(MARLIX_API_EXPAND1(__VA_ARGS__))))
#define MARLIX_API_EXPAND1(...) __VA_ARGS__
#define MARLIX_API_FOR_EACH(macro, ...) \
  __VA_OPT__(MARLIX_API_EXPAND(MARLIX_API_FOR_EACH_NEXT(macro, __VA_ARGS__)))
#define MARLIX_API_FOR_EACH_NEXT(macro, parameter, ...) \
  macro parameter __VA_OPT__(MARLIX_API_FOR_EACH_AGAIN MARLIX_API_PARENS(macro, __VA_ARGS__))
#define MARLIX_API_FOR_EACH_AGAIN() MARLIX_API_FOR_EACH_NEXT
#define MARLIX_API_DROP_FIRST(...) MARLIX_API_DROP_FIRST_(__VA_ARGS__)
#define MARLIX_API_DROP_FIRST_(first, ...) __VA_ARGS__

// One parameter (type, name[, form]) as each list needs it, each after a comma.
#define MARLIX_API_DECLARATION(type, name, ...) , type name
#define MARLIX_API_ARGUMENT(type, name, ...) , name
#define MARLIX_API_NAME(type, name, ...) , #name
#define MARLIX_API_ONE(type, name, ...) +1
#define MARLIX_API_TRACE_ENTRY(type, name, ...)                                                   \
  , ::marlix::api::trace_entry(::marlix::api::Labels{"\t" #name ": ", "\t" #name " address: 0x"}, \
                               name __VA_OPT__(, ) __VA_ARGS__)

#define MARLIX_API_FRAME(linkage, options, Result, name, ...)                                   \
  static Result name##_body([[maybe_unused]] const ::marlix::core::Call& call,                  \
                            [[maybe_unused]] ::marlix::core::Job& job MARLIX_API_FOR_EACH(      \
                                MARLIX_API_DECLARATION, __VA_ARGS__));                          \
  linkage MARLIX_API Result name(                                                               \
      MARLIX_API_DROP_FIRST(MARLIX_API_FOR_EACH(MARLIX_API_DECLARATION, __VA_ARGS__))) {        \
    static constexpr std::array<std::string_view,                                               \
                                0 MARLIX_API_FOR_EACH(MARLIX_API_ONE, __VA_ARGS__)>             \
        kParameters{MARLIX_API_DROP_FIRST(MARLIX_API_FOR_EACH(MARLIX_API_NAME, __VA_ARGS__))};  \
    return ::marlix::api::run_frame<options>(                                                   \
        #name, kParameters,                                                                     \
        [&](auto) {                                                                             \
          return ::marlix::api::trace_list(                                                     \
              MARLIX_API_DROP_FIRST(MARLIX_API_FOR_EACH(MARLIX_API_TRACE_ENTRY, __VA_ARGS__))); \
        },                                                                                      \
        [&](const ::marlix::core::Call& frame, ::marlix::core::Job& acted_on) {                 \
          return name##_body(frame,                                                             \
                             acted_on MARLIX_API_FOR_EACH(MARLIX_API_ARGUMENT, __VA_ARGS__));   \
        });                                                                                     \
  }                                                                                             \
  static Result name##_body([[maybe_unused]] const ::marlix::core::Call& call,                  \
                            [[maybe_unused]] ::marlix::core::Job& job MARLIX_API_FOR_EACH(      \
                                MARLIX_API_DECLARATION, __VA_ARGS__))

// A frame that acts on no job: its body has `call` and the arguments, no job.
#define MARLIX_EXPORT_WITHOUT_JOB(Result, name, ...)                                               \
  static Result name##_body([[maybe_unused]] const ::marlix::core::Call& call MARLIX_API_FOR_EACH( \
      MARLIX_API_DECLARATION, __VA_ARGS__));                                                       \
  extern "C" MARLIX_API Result name(                                                               \
      MARLIX_API_DROP_FIRST(MARLIX_API_FOR_EACH(MARLIX_API_DECLARATION, __VA_ARGS__))) {           \
    static constexpr std::array<std::string_view,                                                  \
                                0 MARLIX_API_FOR_EACH(MARLIX_API_ONE, __VA_ARGS__)>                \
        kParameters{MARLIX_API_DROP_FIRST(MARLIX_API_FOR_EACH(MARLIX_API_NAME, __VA_ARGS__))};     \
    return ::marlix::api::run_frame<::marlix::api::kWithoutJob>(                                   \
        #name, kParameters, [](auto) { return ::marlix::api::trace_list(); },                      \
        [&](const ::marlix::core::Call& frame, ::marlix::core::Job&) {                             \
          return name##_body(frame MARLIX_API_FOR_EACH(MARLIX_API_ARGUMENT, __VA_ARGS__));         \
        });                                                                                        \
  }                                                                                                \
  static Result name##_body([[maybe_unused]] const ::marlix::core::Call& call MARLIX_API_FOR_EACH( \
      MARLIX_API_DECLARATION, __VA_ARGS__))

#define MARLIX_EXPORT(Result, name, ...) \
  MARLIX_API_FRAME(extern "C", ::marlix::api::kTraced, Result, name, __VA_ARGS__)
#define MARLIX_EXPORT_AS(options, Result, name, ...) \
  MARLIX_API_FRAME(extern "C", (options), Result, name, __VA_ARGS__)
#define MARLIX_EXPORT_CXX_AS(options, Result, name, ...) \
  MARLIX_API_FRAME(, (options), Result, name, __VA_ARGS__)
