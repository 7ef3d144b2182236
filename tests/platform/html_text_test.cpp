/*
 * Checks ScriptIdentifier against a table: characters other than letters, digits, "$" and "_" turn
 * into "_", and an empty or digit-led name gains a leading "_".
 */
#include "platform/html_text.h"

#include <gtest/gtest.h>

TEST(ScriptIdentifier, Cases)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {"navhome", "navhome"}, {"1st;x", "_1st_x"}, {"a$b_c", "a$b_c"}, {"", "_"},
        {"über", "_ber"},       {"a\tb", "a_b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptIdentifier(c.in), c.out) << c.in.toStdString();
}
