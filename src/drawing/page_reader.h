// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "model/picture_file.h"
#include "model/tables.h"
#include "platform/directory_cache.h"
#include "record/console.h"

namespace pavo {

// Reads the next element record of a page file (with the continuation
// records of its text) into e, by the page's rules for texts and for the
// reference word of part instances, given the file's header; false when the
// file has no more records.
bool read_page_element(PictureFile& pf, const PictureHeader& header, Element& e);
// Empties pic_array and reads the page file "<file_name>.pic" into it; false
// (after the message) when the file cannot be opened.
bool read_page(PictureFile& pf, PageTable& t, Console& console, const std::string& file_name,
               platform::DirectoryCache* directories = nullptr);

}  // namespace pavo
