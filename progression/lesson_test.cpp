// The controls lesson's own mistakes: a prompt without the part it asks about is reported by the
// validator, and at play the lesson stands still with one error rather than reading past its parts.
#include "progression/lesson.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlLesson, ThePromptsAndThePartsMustPairUp) {
    progression::ControlLesson lesson;
    EXPECT_TRUE(progression::checkLesson(lesson).empty()) << "an empty lesson is only its closing prompt";
    lesson.prompts.resize(3);
    lesson.parts.resize(2);
    const auto problems = progression::checkLesson(lesson);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "parts");
    EXPECT_EQ(problems[0].message, "2 parts for 3 prompts; name one part for each prompt");
    lesson.parts.resize(3);
    EXPECT_TRUE(progression::checkLesson(lesson).empty());
}

} // namespace
