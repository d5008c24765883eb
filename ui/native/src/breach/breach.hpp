#pragma once

// What other modules use of the breach check: the remembered last result.

#include "breach/last_result.hpp"
