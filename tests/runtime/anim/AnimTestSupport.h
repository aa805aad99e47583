#pragma once
// Small skeleton and model files for the animation runtime tests, as JSON values that a test can change before
// writing them out.
//
// The skeleton: bones root -> body (at (0, 30), turned 30 degrees) -> neck (20 along the body, turned another 60,
// stretched 1.5 along its own x); slots cape (on the body) and head (on the neck), drawn in that order; atlas
// page "hero.png" of 256 x 128 with regions head (0, 0, 64 x 48), cape (64, 0, 40 x 100 stored turned), cape-armor
// (0, 48, 30 x 60) and badge (110, 48, 20 x 10 packed from 32 x 16, 4 and 2 stripped on the left and bottom).
// Skins: default (head: a region; cape: a mesh on cape; badge for the head slot) and armor (cape: a mesh on
// cape-armor under the same name).

#include <nlohmann/json.hpp>

namespace quarn::rt::test {

using Json = nlohmann::json;

inline Json skeletonFile() {
    return Json::parse(R"JSON({
      "format": "quarn-skeleton",
      "atlas": {
        "pages": [ { "name": "hero.png", "width": 256, "height": 128 } ],
        "regions": [
          { "name": "head", "page": "hero.png", "x": 0, "y": 0, "width": 64, "height": 48 },
          { "name": "cape", "page": "hero.png", "x": 64, "y": 0, "width": 40, "height": 100, "rotated": true },
          { "name": "cape-armor", "page": "hero.png", "x": 0, "y": 48, "width": 30, "height": 60 },
          { "name": "badge", "page": "hero.png", "x": 110, "y": 48, "width": 20, "height": 10,
            "originalWidth": 32, "originalHeight": 16, "offsetX": 4, "offsetY": 2 }
        ]
      },
      "bones": [
        { "name": "root" },
        { "name": "body", "parent": "root", "y": 30, "rotation": 30 },
        { "name": "neck", "parent": "body", "x": 20, "rotation": 60, "scaleX": 1.5 }
      ],
      "slots": [
        { "name": "cape", "bone": "body", "attachment": "cape" },
        { "name": "head", "bone": "neck", "attachment": "head" }
      ],
      "skins": [
        { "name": "default", "attachments": {
            "head": { "head": { "width": 64, "height": 48 },
                      "badge": { "x": 3, "y": -5 } },
            "cape": { "cape": { "type": "mesh", "vertices": [0, 0, 10, 0, 10, 25, 0, 25],
                                "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0] } } } },
        { "name": "armor", "attachments": {
            "cape": { "cape": { "type": "mesh", "region": "cape-armor", "vertices": [0, 0, 12, 0, 6, 20],
                                "uvs": [0, 0, 1, 0, 0.5, 1], "triangles": [0, 1, 2] } } } }
      ]
    })JSON");
}

// A model of three parts in draw order: Body (a 4 x 6 rectangle from (-2, -3)), Head (a triangle over the body's
// top, from (-1, 1) to (1, 1) up to (0, 4)) and Halo (hidden, over the head).
inline Json modelFile() {
    return Json::parse(R"JSON({
      "format": "quarn-model",
      "drawables": [
        { "name": "Body", "vertices": [-2, -3, 2, -3, 2, 3, -2, 3], "triangles": [0, 1, 2, 2, 3, 0],
          "uvs": [0, 0, 1, 0, 1, 1, 0, 1] },
        { "name": "Head", "vertices": [-1, 1, 1, 1, 0, 4], "triangles": [0, 1, 2] },
        { "name": "Halo", "vertices": [-1, 3, 1, 3, 0, 5], "triangles": [2, 1, 0], "visible": false }
      ]
    })JSON");
}

}  // namespace quarn::rt::test
