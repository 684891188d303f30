#include "stage_play/animation_ctr.h"
