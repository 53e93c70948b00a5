#pragma once
// GPRS registration record of a test.

class CGPRSREGISTER {
public:
};
