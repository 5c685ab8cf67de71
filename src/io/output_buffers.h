#pragma once

#include <ios>
#include <streambuf>
#include <string>

// An output buffer: it reads nothing, seeks nowhere and takes no locale.
// These are defined here, not inherited, so that the dynamic loader has no
// library symbol to bind for them when the program starts.
class OutputOnlyBuffer : public std::streambuf {
protected:
    int sync() override { return 0; }
    void imbue(const std::locale& /*unused*/) override {}
    std::streambuf* setbuf(char_type* /*unused*/, std::streamsize /*unused*/) override { return this; }
    pos_type seekoff(off_type /*unused*/, std::ios_base::seekdir /*unused*/,
                     std::ios_base::openmode /*unused*/) override {
        return {off_type(-1)};
    }
    pos_type seekpos(pos_type /*unused*/, std::ios_base::openmode /*unused*/) override { return {off_type(-1)}; }
    std::streamsize showmanyc() override { return -1; }
    std::streamsize xsgetn(char_type* /*unused*/, std::streamsize /*unused*/) override { return 0; }
    int_type underflow() override { return traits_type::eof(); }
    int_type uflow() override { return traits_type::eof(); }
    int_type pbackfail(int_type /*unused*/) override { return traits_type::eof(); }
};

// Takes every character and keeps none, for output nobody looks at.
class DiscardBuffer : public OutputOnlyBuffer {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char_type* /*text*/, std::streamsize n) override { return n; }
};

// Output set aside while something else holds the terminal: kept, to be
// written once it is free, or dropped.
class SetAsideBuffer : public OutputOnlyBuffer {
public:
    explicit SetAsideBuffer(bool keep) : keep(keep) {}

    const std::string& text() const { return kept; }

protected:
    int_type overflow(int_type c) override {
        if (keep && !traits_type::eq_int_type(c, traits_type::eof())) {
            kept += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char_type* text, std::streamsize n) override {
        if (keep) {
            kept.append(text, static_cast<std::size_t>(n));
        }
        return n;
    }

private:
    bool keep;
    std::string kept;
};
