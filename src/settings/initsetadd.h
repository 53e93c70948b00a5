#pragma once
// Parameters of the self-balanced test.

class InitSetAdd {
public:
};
