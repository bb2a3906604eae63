#pragma once
// The KORMARC cataloguing rules of the record check, one row per rule. The check engine knows no
// tag of its own (apart from the 300 trimming), so a new rule is a new row.
#include <QStringView>
#include <span>

namespace mossbank {

enum class RuleKind {
    Indicators,         // the indicator pair must be one of `pairs`
    RequiredAbsent,     // the line lacks "$" + code
    RequiredEmpty,      // the line has "$" + code and its value is empty
    OptionalEmpty,      // the same, for a subfield that may be left out
    MarkBefore,         // the character before the first "$" + code is not `mark`
    BlankBefore,        // the character two before the first "$" + code is not a blank
    RepeatedFieldMark,  // more than one "%" in the line
    RepeatedRecordMark, // more than one "&" in the line
};

enum class PairCondition { Always, PairIs, PairIsNot };

enum class Severity { Error, Warning };

struct CheckRule {
    const char16_t *tag;   // three characters, compared exactly
    RuleKind kind;
    char16_t code;         // subfield code, 0 for the line rules
    char16_t mark;         // punctuation of the mark rules, 0 otherwise
    const char16_t *pairs; // accepted indicator pairs, two characters each, run together
    PairCondition condition;
    const char16_t *conditionPair; // two characters, or "" with Always
    Severity severity;
    const char16_t *message; // appended after the prefix and the record key, as it stands
};

// Every rule, grouped by tag, in the order the check evaluates them.
std::span<const CheckRule> checkRules();

// A required field and its message when the record lacks it, in reporting order.
struct RequiredField {
    const char16_t *tag;
    const char16_t *message;
};
std::span<const RequiredField> requiredFields();

} // namespace mossbank
