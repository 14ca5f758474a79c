/*
 * Hands the root to the platform's navigation controller and calls layoutView after the view has
 * loaded.
 */
#include "shell/ZRBaseNavigationViewController.h"

ZRBaseNavigationViewController::ZRBaseNavigationViewController(ui::ViewControllerPtr root)
    : ui::NavigationController(std::move(root)) {}

void ZRBaseNavigationViewController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    layoutView();
}
