// The principal class of the C hack's bundle: the one piece a bundle needs that C cannot declare.
#include "host/DrowselView.h"

DROWSEL_PRINCIPAL_CLASS(DrowselCdrawView, DrowselView)
