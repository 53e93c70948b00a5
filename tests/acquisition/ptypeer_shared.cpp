// The simulated line peer of the network library's tests, shared by the exchange tests.
#include "acquisition/netlib/ptypeer.cpp"
