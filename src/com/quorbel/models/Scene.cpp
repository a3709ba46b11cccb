#include "com/quorbel/models/Scene.h"

namespace com::quorbel::models {

void Scene::load() {}

void Scene::unload() {}

}  // namespace com::quorbel::models
