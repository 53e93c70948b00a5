#pragma once
// The old reversible scrambler of the account file: two capital letters per character.
// User names are still stored this way; passwords only in files written before hashing.

#include <QString>

class CCrypt {
public:
    virtual ~CCrypt() = default;
    static QString Encode(QString text);
    static QString Decode(QString text);
};
