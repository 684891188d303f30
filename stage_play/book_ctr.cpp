#include "stage_play/book_ctr.h"
