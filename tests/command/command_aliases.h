// Short names for the command objects, so that a table of command cases reads like the commands
// it builds.
#ifndef ZERLIN_TEST_COMMAND_ALIASES_H
#define ZERLIN_TEST_COMMAND_ALIASES_H

#include "zerlin/command.h"

using P = ZERLIN::CCommandOBJ;
using G = ZERLIN::CGotoObj;
using J = ZERLIN::CJumpObj;
using L = ZERLIN::CLinkObj;
using S = ZERLIN::CSetObj;
using C = ZERLIN::CCompareObj;
using SS = ZERLIN::CSetSystemObj;

#endif
