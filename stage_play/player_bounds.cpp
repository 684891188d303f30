#include "stage_play/player_bounds.h"
