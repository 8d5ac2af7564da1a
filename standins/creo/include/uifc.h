// The dialog toolkit: every uifc class and function.
#pragma once

#include <uifcComponent.h>
#include <uifcDialog.h>
#include <uifcLabel.h>
#include <uifcLayout.h>
#include <uifcListeners.h>
#include <uifcOptionMenu.h>
#include <uifcPushButton.h>
