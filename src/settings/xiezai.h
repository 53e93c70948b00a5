#pragma once
// Unloading scheme for added unloading readings.

class CXieZai {
public:
};
