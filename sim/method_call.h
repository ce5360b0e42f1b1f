// The skeleton that every simulated method with a fault shares: its occurrence counted, its
// refusal of bad arguments, the fault that stops it or changes its answer, the null handed out
// when it makes nothing, and the ending of its journal line.
#pragma once

#include <windows.h>

#include <string>
#include <type_traits>

#include "sim/fault_injection.h"
#include "sim/guarded.h"
#include "sim/journal.h"

// How a call ended, for its journal line.
struct CallEnd {
  HRESULT result;
  const Fault* fault;

  // " -> 0x%08X", then what follows the result, then " fault" when a fault answered.
  std::string Text(const std::string& after = "") const { return Arrow(result) + after + FaultMark(fault); }
};

// The answer of a call: refused (a failing code) as it is; else a fault that stops the call
// answers; else perform() makes the call (perform(fault), for a call whose values a fault
// alters), and a fault that lets it be made answers its own code where the call succeeded.
template <class Perform>
HRESULT AnswerCall(const Fault* fault, HRESULT refused, Perform&& perform) {
  if (FAILED(refused)) return refused;
  if (fault && !FaultPerforms(*fault)) return FaultResult(*fault);
  HRESULT result;
  if constexpr (std::is_invocable_v<Perform&, const Fault*>) {
    result = perform(fault);
  } else {
    result = perform();
  }
  return fault && SUCCEEDED(result) ? FaultResult(*fault) : result;
}

// What a call makes, or null, given to the caller's out pointer when there is one.
template <class Out, class Made>
void HandOut(Out** out, Made* made) {
  if (out) *out = made;
}

// A whole method: the call named for the faults, counted before anything else, then its answer
// (AnswerCall); line(end) writes its journal line. Exceptions stay inside (Guarded).
template <class Perform, class Line>
HRESULT SimulatedCall(const char* call, HRESULT refused, Perform&& perform, Line&& line) {
  return Guarded([&] {
    const Fault* fault = NextFault(call);
    const HRESULT result = AnswerCall(fault, refused, perform);
    line(CallEnd{result, fault});
    return result;
  });
}

// The same for a method that hands out what perform() made in made: a null out pointer is
// refused, and the out pointer receives made, or null, before the journal line.
template <class Out, class Made, class Perform, class Line>
HRESULT SimulatedCall(const char* call, Out** out, Made*& made, HRESULT refused, Perform&& perform,
                      Line&& line) {
  return SimulatedCall(call, out ? refused : MAPI_E_INVALID_PARAMETER, perform, [&](const CallEnd& end) {
    HandOut(out, made);
    line(end);
  });
}

// The code of an argument check: MAPI_E_INVALID_PARAMETER when it fails.
inline HRESULT ValidWhen(bool valid) { return valid ? S_OK : MAPI_E_INVALID_PARAMETER; }
