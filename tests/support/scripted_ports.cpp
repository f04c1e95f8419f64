#include "scripted_ports.h"
