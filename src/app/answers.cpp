// SPDX-License-Identifier: MIT
#include "app/answers.h"

#include "app/run.h"
#include "model/strings.h"

namespace pavo {

namespace {

std::string next_answer(Run& run) {
    auto word = run.platform.console.read_word();
    if (!word) {
        run.console.say("\nNo more input----quitting\n");
        run.console.end(EXIT_USAGE);
    }
    if (word->size() > MAX_ANSWER) word->resize(MAX_ANSWER);
    return *word;
}

}  // namespace

std::string ask_word(Run& run) {
    return next_answer(run);
}

std::int16_t ask_number(Run& run) {
    std::string word = next_answer(run);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < word.size() && (word[pos] == '+' || word[pos] == '-')) negative = word[pos++] == '-';
    if (pos >= word.size() || word[pos] < '0' || word[pos] > '9') {
        run.console.say(format("\nNot a page number: %s----quitting\n", word.c_str()));
        run.console.end(EXIT_USAGE);
    }
    long value = 0;
    while (pos < word.size() && word[pos] >= '0' && word[pos] <= '9') {
        value = value * 10 + (word[pos++] - '0');
        if (value > 32768) value = 32768;
    }
    if (negative) value = -value;
    if (value > 32767) value = 32767;
    return static_cast<std::int16_t>(value);
}

}  // namespace pavo
