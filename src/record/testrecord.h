#pragma once
// One test's readings and everything derived from them.

class CTestRecord {
public:
};
