#pragma once
// The test kinds and their standards.

class CExp {
public:
};
