// SPDX-License-Identifier: MIT
#include "export/svg/viewer_pages.h"

#include <zlib.h>

#include <array>
#include <new>

namespace pavo::svg {

namespace {

constexpr const char* DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int FAST = 1;  // zlib's level: the viewer is written once per run

std::string base64(const unsigned char* data, std::size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const unsigned v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        out += DIGITS[v >> 18];
        out += DIGITS[v >> 12 & 63];
        out += DIGITS[v >> 6 & 63];
        out += DIGITS[v & 63];
    }
    if (i < size) {
        const unsigned v = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0);
        out += DIGITS[v >> 18];
        out += DIGITS[v >> 12 & 63];
        out += i + 1 < size ? DIGITS[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> from_base64(std::string_view text) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(DIGITS[i])] = i;
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad || (v[k] = value[static_cast<unsigned char>(c)]) < 0) return std::nullopt;
        }
        const unsigned bits = v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3];
        out += static_cast<char>(bits >> 16);
        if (pad < 2) out += static_cast<char>(bits >> 8 & 255);
        if (pad < 1) out += static_cast<char>(bits & 255);
    }
    return out;
}

}  // namespace

std::string pack_page(std::string_view svg) {
    uLongf size = compressBound(static_cast<uLong>(svg.size()));
    std::string deflated(size, '\0');
    const int status =
        compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                  reinterpret_cast<const Bytef*>(svg.data()), static_cast<uLong>(svg.size()), FAST);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (status != Z_OK) return {};  // cannot happen with compressBound's room
    return base64(reinterpret_cast<const unsigned char*>(deflated.data()), size);
}

std::optional<std::string> unpack_page(std::string_view packed) {
    const std::optional<std::string> deflated = from_base64(packed);
    if (!deflated) return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated->data()));
    z.avail_in = static_cast<uInt>(deflated->size());
    std::string out;
    char chunk[1 << 14];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END || z.avail_in != 0) return std::nullopt;
    return out;
}

}  // namespace pavo::svg
