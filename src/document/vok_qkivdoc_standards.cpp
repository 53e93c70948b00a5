#include "vok_qkivdoc.h"

bool CVOK_QKIVDoc::IsDBJ15Standard() const { return false; }
