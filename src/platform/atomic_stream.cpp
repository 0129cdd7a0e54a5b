// SPDX-License-Identifier: MIT
#include "platform/atomic_stream.h"

#include <array>
#include <streambuf>

#include "platform/atomic_file.h"

namespace pavo::platform {

namespace {

// A stream buffer that hands its bytes to an AtomicFile in blocks.
class AtomicFileBuffer : public std::streambuf {
  public:
    explicit AtomicFileBuffer(AtomicFile& file) : file_(file) {
        setp(block_.data(), block_.data() + block_.size());
    }

    // Hands over what is buffered; false once the file has failed.
    bool hand_over() {
        const std::ptrdiff_t n = pptr() - pbase();
        setp(block_.data(), block_.data() + block_.size());
        return n == 0 ? file_.good() : file_.write({block_.data(), static_cast<std::size_t>(n)});
    }

  protected:
    int_type overflow(int_type ch) override {
        if (!hand_over()) return traits_type::eof();
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
        return ch;
    }
    int sync() override { return hand_over() ? 0 : -1; }

  private:
    AtomicFile& file_;
    std::array<char, 1 << 16> block_{};
};

}  // namespace

bool write_stream_atomically(const std::string& path,
                             const std::function<void(std::ostream&)>& write, std::string& error,
                             std::uint64_t limit) {
    AtomicFile file;
    file.set_limit(limit);
    if (file.open(path)) {
        AtomicFileBuffer buffer(file);
        std::ostream out(&buffer);
        write(out);
        out.flush();
        if (out && buffer.hand_over() && file.commit()) return true;
    }
    file.discard();
    error = file.error();
    if (error.empty()) error = "the output stream failed";
    return false;
}

}  // namespace pavo::platform
