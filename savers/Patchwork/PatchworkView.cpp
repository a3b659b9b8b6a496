// The principal class of the Patchwork bundle.
#include "host/DrowselView.h"

DROWSEL_PRINCIPAL_CLASS(DrowselPatchworkView, DrowselView)
