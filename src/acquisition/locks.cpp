/*
 * Defines both mutexes; neither is recursive, so one thread must not lock either twice.
 */
#include "acquisition/locks.h"

std::mutex g_csNetwork;
std::mutex g_csGprs;
