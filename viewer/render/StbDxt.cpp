// The one translation unit that holds stb_dxt's code.
#include <cstring> // stb_dxt uses memcpy without including it

#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>
