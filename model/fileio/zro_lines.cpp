/*
 * Forwards each token query of the face-line templates to a StringSeparator held by reference,
 * which therefore has to outlive the adapter and keep its tokens.
 */
#include "model/fileio/zro_lines.h"

#include "foundation/tokenizer.h"

int SeparatorTokens::Count() const
{
    return tokens.TokenCount();
}

std::string_view SeparatorTokens::Token(int index) const
{
    return tokens.Token(index);
}

bool SeparatorTokens::Is(int index, const char* text) const
{
    return tokens.MatchToken(index, text);
}

int SeparatorTokens::GetInt(int index) const
{
    return tokens.GetInt(index);
}

double SeparatorTokens::GetFloat(int index) const
{
    return tokens.GetFloat(index);
}
