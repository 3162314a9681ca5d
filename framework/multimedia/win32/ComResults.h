/*
 * Defines the result codes the media engines answer with and the two tests that sort them by sign
 * alone. A code that is not negative counts as success, whatever else it says.
 */
#pragma once

#include <cstdint>

// COM result codes of the media engines: 0 success, 1 a negative answer,
// negative values failures. The values are the platform's own, since
// callers compare them.
using HResult = int32_t;

inline constexpr HResult S_OK = 0;
// Passes succeeded(), so a caller that needs a plain yes must compare with S_OK.
inline constexpr HResult S_FALSE = 1;
// The top bit marks a failure; the cast from unsigned turns it into the negative sign that
// failed() looks for.
inline constexpr HResult E_NOTIMPL = static_cast<HResult>(0x80004001u);
inline constexpr HResult E_POINTER = static_cast<HResult>(0x80004003u);
inline constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
inline constexpr HResult E_UNEXPECTED = static_cast<HResult>(0x8000FFFFu);
inline constexpr HResult E_OUTOFMEMORY = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
inline constexpr HResult E_NOINTERFACE = static_cast<HResult>(0x80004002u);
inline constexpr HResult CO_E_NOTINITIALIZED = static_cast<HResult>(0x800401F0u);
// Positive, therefore a success that carries a remark.
inline constexpr HResult DS_NO_VIRTUALIZATION = 0x0878000A;
inline constexpr HResult DSERR_BUFFERLOST = static_cast<HResult>(0x88780096u);
inline constexpr HResult DSERR_BADFORMAT = static_cast<HResult>(0x88780064u);
inline constexpr HResult DSERR_NODRIVER = static_cast<HResult>(0x88780078u);
// The same value as E_INVALIDARG, so one switch cannot have a case for both.
inline constexpr HResult DSERR_INVALIDPARAM = static_cast<HResult>(0x80070057u);
inline constexpr HResult MF_E_INVALIDREQUEST = static_cast<HResult>(0xC00D36B2u);
inline constexpr HResult MF_E_ALREADY_INITIALIZED = static_cast<HResult>(0xC00D4650u);
inline constexpr HResult MF_E_UNSUPPORTED_BYTESTREAM_TYPE = static_cast<HResult>(0xC00D36C4u);

inline constexpr bool succeeded(HResult r)
{
    return r >= 0;
}
inline constexpr bool failed(HResult r)
{
    return r < 0;
}
