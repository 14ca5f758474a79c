#include "support/DetailOpinionsViewController.h"

DetailOpinionsViewController::DetailOpinionsViewController() { setTitle("反馈详情"); }
