// Bounded UTF-16 copies for the program's fixed-size text buffers: they cut, never overflow,
// and never split a surrogate pair. Every cut of the program's texts is CutText's.
#pragma once

#include <platform/win.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// The start of `text` that fits in `room` units: all of it, or its first `room` units less a
// high surrogate whose partner does not fit.
std::u16string_view CutText(std::u16string_view text, std::size_t room);

// Copies `source` (null = empty) into `target` of `capacity` units including the terminator.
// False when it was cut.
bool CopyText(WCHAR* target, std::size_t capacity, LPCWSTR source);
// The same into a fixed text field.
template <std::size_t N>
bool CopyText(WCHAR (&field)[N], LPCWSTR source)
{
    return CopyText(field, N, source);
}
// Appends `source` to the text already in `target`, cutting as CopyText does.
bool AppendText(WCHAR* target, std::size_t capacity, LPCWSTR source);
// The same for the first `length` units of `source`.
bool AppendTextPart(WCHAR* target, std::size_t capacity, LPCWSTR source, std::size_t length);
// True when `word` occurs anywhere in `text`, letter case counting (a null text holds nothing).
bool ContainsText(LPCWSTR text, LPCWSTR word);
// The length of a terminated text (null = 0).
std::size_t TextLength(LPCWSTR text);
// `text` (null = empty) for a row of one line: each line break (CR LF, CR or LF) becomes one space.
std::u16string OnOneLine(LPCWSTR text);
// `pattern` (a language text) with each "%s" or "%d" replaced by the next of `values`, in order.
std::u16string FillInText(LPCWSTR pattern, std::initializer_list<std::u16string> values);
// `n` in decimal digits.
std::u16string DecimalText(long long n);
