// zerlin: every public header of the library.
#ifndef ZERLIN_ZERLIN_H
#define ZERLIN_ZERLIN_H

#include "zerlin/common.h"
#include "zerlin/attributes.h"
#include "zerlin/command.h"
#include "zerlin/command_decode.h"
#include "zerlin/command_rules.h"
#include "zerlin/pgc.h"
#include "zerlin/maps.h"
#include "zerlin/information_file.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"
#include "zerlin/vrm.h"
#include "zerlin/disc.h"
#include "zerlin/buttons.h"
#include "zerlin/nav_machine.h"
#include "zerlin/nav_reach.h"
#include "zerlin/disc_lock.h"
#include "zerlin/user_operations.h"
#include "zerlin/disc_remove.h"
#include "zerlin/video.h"
#include "zerlin/version.h"

#endif
