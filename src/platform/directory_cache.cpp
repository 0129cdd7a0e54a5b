// SPDX-License-Identifier: MIT
#include "platform/directory_cache.h"

#include <dirent.h>
#include <sys/stat.h>

namespace pavo::platform {

namespace {

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Keeps the first spelling in sorted order for each folded name.
void insert(std::unordered_map<std::string, std::string>& listing, std::string_view name) {
    auto [it, added] = listing.try_emplace(folded(name), name);
    if (!added && std::string_view(it->second) > name) it->second = std::string(name);
}

}  // namespace

DirectoryCache::Listing* DirectoryCache::listing_of(const std::string& dir, bool read_if_missing) {
    const char* path = dir.empty() ? "." : dir.c_str();
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    auto found = listings_.find(key);
    if (found != listings_.end()) return &found->second;
    if (!read_if_missing) return nullptr;
    DIR* d = ::opendir(path);
    if (d == nullptr) return nullptr;
    ++reads_;
    Listing listing;
    while (struct dirent* entry = ::readdir(d)) insert(listing, entry->d_name);
    ::closedir(d);
    return &listings_.emplace(key, std::move(listing)).first->second;
}

std::string DirectoryCache::find_ignoring_case(const std::string& dir, std::string_view name) {
    Listing* listing = listing_of(dir, true);
    if (listing == nullptr) return {};
    auto found = listing->find(folded(name));
    return found == listing->end() ? std::string() : found->second;
}

void DirectoryCache::add(const std::string& dir, std::string_view name) {
    // A directory not read yet will list the file when it is.
    if (Listing* listing = listing_of(dir, false)) insert(*listing, name);
}

}  // namespace pavo::platform
