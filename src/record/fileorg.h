#pragma once
// Reader and writer of the binary test-data file.

class CFileORG {
public:
};
