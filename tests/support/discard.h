#pragma once

#include <ostream>
#include <streambuf>

// An output buffer that takes every character and keeps none, for runs whose
// output is not looked at.
class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char_type* /*text*/, std::streamsize n) override { return n; }
};
