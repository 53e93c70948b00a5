// The simulated line peer of the network library's tests, for the network commands' tests.
#include "netlib/ptypeer.cpp"
