// The simulated line peer of the network library's tests, for the network commands' tests.
#include "acquisition/netlib/ptypeer.cpp"
