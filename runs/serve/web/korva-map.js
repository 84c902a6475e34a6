// The KORVA hazard map: draws the served case (HAZARD.GEOJSON and
// RESULTS.JSON, carried whole by the event stream) and redraws it at every
// change.  Every text from the case goes into the page as text
// (textContent, createTextNode), never as markup.
(function () {
  'use strict';

  // Properties that only say how to draw a feature.
  var STYLE_KEYS = { 'fill': 1, 'fill-opacity': 1, 'stroke': 1, 'stroke-width': 1, 'stroke-opacity': 1, 'marker-color': 1 };
  var LEVEL_COLOURS = ['#ff0000', '#ff8c00', '#ffff00'];
  var METRES_PER_MILE = 1609.344;

  var state = { version: -1, caseKey: null, selected: null, computations: [], fitted: null };

  function el(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }
  function clear(node) { while (node.firstChild) node.removeChild(node.firstChild); }
  function num(v, digits) {
    if (v === null || v === undefined || typeof v !== 'number' || !isFinite(v)) return '';
    var d = digits === undefined ? 4 : digits;
    return String(Number(v.toPrecision(d)));
  }
  function setStatus(text, cls) {
    var s = document.getElementById('status');
    s.textContent = text;
    s.className = cls;
  }

  // The map, without tiles unless the server says which.
  var map = L.map('map', { zoomSnap: 0.25, attributionControl: true });
  map.attributionControl.setPrefix(false);
  map.setView([0, 0], 2);
  var earlierLayer = L.layerGroup().addTo(map);
  var latestLayer = L.layerGroup().addTo(map);
  var ringLayer = L.layerGroup().addTo(map);
  var graticuleLayer = L.layerGroup().addTo(map);
  var scaleControl = null;

  var North = L.Control.extend({
    options: { position: 'topright' },
    onAdd: function () {
      var box = el('div', 'north-arrow');
      box.title = 'North';
      var ns = 'http://www.w3.org/2000/svg';
      var svg = document.createElementNS(ns, 'svg');
      svg.setAttribute('width', '18');
      svg.setAttribute('height', '22');
      svg.setAttribute('viewBox', '0 0 18 22');
      var p = document.createElementNS(ns, 'path');
      p.setAttribute('d', 'M9 0 L17 22 L9 16 L1 22 Z');
      p.setAttribute('fill', '#222');
      svg.appendChild(p);
      box.appendChild(svg);
      box.appendChild(el('div', null, 'N'));
      return box;
    }
  });
  new North().addTo(map);

  function useScale(english) {
    if (scaleControl) map.removeControl(scaleControl);
    scaleControl = L.control.scale({ metric: !english, imperial: english, position: 'bottomleft', maxWidth: 160 });
    scaleControl.addTo(map);
  }
  useScale(false);

  fetch('/config.json').then(function (r) { return r.json(); }).then(function (config) {
    if (config && config.tiles) {
      // The attribution is shown as text, whatever it holds.
      var a = el('span', null, config.tiles_attribution || '');
      L.tileLayer(config.tiles, { attribution: a.innerHTML, maxZoom: 19 }).addTo(map).bringToBack();
    }
  }).catch(function () { /* the map works without tiles */ });

  // Graticule: meridians and parallels at a round step for the view.
  var STEPS = [30, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001];
  var graticuleStep = null;
  function drawGraticule() {
    graticuleLayer.clearLayers();
    var b = map.getBounds();
    var span = Math.max(b.getNorth() - b.getSouth(), 1e-6);
    var step = STEPS[STEPS.length - 1];
    for (var i = 0; i < STEPS.length; i++) { if (span / STEPS[i] >= 3) { step = STEPS[i]; break; } }
    graticuleStep = step;
    var south = Math.max(-90, b.getSouth()), north = Math.min(90, b.getNorth());
    var west = b.getWest(), east = b.getEast();
    var style = { color: '#7a8a99', weight: 0.7, opacity: 0.8, dashArray: '2 4', interactive: false, className: 'korva-graticule' };
    var count = 0;
    for (var lat = Math.ceil(south / step) * step; lat <= north && count < 60; lat += step, count++)
      L.polyline([[lat, west], [lat, east]], style).addTo(graticuleLayer);
    count = 0;
    for (var lon = Math.ceil(west / step) * step; lon <= east && count < 60; lon += step, count++)
      L.polyline([[south, lon], [north, lon]], style).addTo(graticuleLayer);
    showOrientation();
  }
  map.on('moveend', drawGraticule);

  var ringNote = '';
  function showOrientation() {
    var text = ringNote;
    if (graticuleStep !== null) text += (text ? '; ' : '') + 'graticule every ' + num(graticuleStep, 3) + '\u00b0';
    document.getElementById('legend-orientation').textContent = text;
  }

  function drawRings(station, english, reach) {
    ringLayer.clearLayers();
    if (!station) return;
    var unit = english ? METRES_PER_MILE : 1000;
    var n = Math.min(100, Math.max(2, Math.ceil(reach / unit) + 1));
    for (var k = 1; k <= n; k++) {
      L.circle([station.lat, station.lon], {
        radius: k * unit, color: '#55606b', weight: 0.8, opacity: 0.7, fill: false, interactive: false,
        className: 'korva-ring'
      }).addTo(ringLayer);
      if (k <= 12) {
        // The label sits on the ring due north of the station.
        var north = L.latLng(station.lat + (k * unit) / 111320, station.lon);
        L.tooltip({ permanent: true, direction: 'center', className: 'ring-label', interactive: false })
          .setLatLng(north).setContent(String(k) + (english ? ' mi' : ' km')).addTo(ringLayer);
      }
    }
    ringNote = 'Rings around the station every ' + (english ? 'mile' : 'kilometre');
    showOrientation();
  }

  function popupFor(feature) {
    var box = el('div');
    var p = feature.properties || {};
    box.appendChild(el('div', 'popup-title', p.name || p.kind || 'Feature'));
    var table = el('table', 'popup-table');
    Object.keys(p).forEach(function (key) {
      if (STYLE_KEYS[key] || key === 'name') return;
      var v = p[key];
      if (v === null || v === undefined) return;
      var row = el('tr');
      row.appendChild(el('th', null, key));
      row.appendChild(el('td', null, Array.isArray(v) ? v.join(', ') : (typeof v === 'object' ? JSON.stringify(v) : v)));
      table.appendChild(row);
    });
    box.appendChild(table);
    return box;
  }

  function levelIndex(p) {
    var n = typeof p.level === 'number' ? p.level : parseInt(p.level_number || p.level, 10);
    return isFinite(n) && n >= 1 && n <= 3 ? n : null;
  }

  function layerFor(features, latest) {
    return L.geoJSON({ type: 'FeatureCollection', features: features }, {
      style: function (f) {
        var p = f.properties || {};
        var kind = p.kind || '';
        var colour = p.stroke || p.fill || '#333';
        var s = {
          color: colour, weight: kind === 'corridor' ? 2.5 : 2, opacity: latest ? 1 : 0.35,
          fillColor: p.fill || colour, className: 'korva-' + kind + (latest ? ' korva-latest' : ' korva-earlier')
        };
        if (kind === 'corridor') { s.fill = false; s.dashArray = '8 5'; }
        else s.fillOpacity = latest ? (typeof p['fill-opacity'] === 'number' && p['fill-opacity'] > 0 ? p['fill-opacity'] : 0.35) : 0.08;
        return s;
      },
      pointToLayer: function (f, latlng) {
        var p = f.properties || {};
        var colour = p['marker-color'] || '#000';
        return L.circleMarker(latlng, {
          radius: p.kind === 'source' ? 7 : 6, color: '#fff', weight: 2, fillColor: colour,
          fillOpacity: latest ? 1 : 0.35, opacity: latest ? 1 : 0.35,
          className: 'korva-' + (p.kind || 'point') + (latest ? ' korva-latest' : ' korva-earlier')
        });
      },
      onEachFeature: function (f, layer) { layer.bindPopup(popupFor(f)); }
    });
  }

  function computationOf(f) {
    var c = f.properties && f.properties.computation;
    return typeof c === 'number' ? c : parseInt(c, 10) || 0;
  }

  function stationOf(results, features) {
    var s = results && results.station;
    if (s && typeof s.latitude_deg === 'number' && typeof s.longitude_deg === 'number')
      return { lat: s.latitude_deg, lon: s.longitude_deg, name: s.name, english: s.units === 'english' };
    for (var i = 0; i < features.length; i++) {
      var f = features[i];
      if (f.properties && f.properties.kind === 'source' && f.geometry && f.geometry.type === 'Point')
        return { lat: f.geometry.coordinates[1], lon: f.geometry.coordinates[0], name: f.properties.station, english: false };
    }
    return null;
  }

  function row(table, label, value, cls) {
    if (value === '' || value === null || value === undefined) return;
    var r = el('tr', cls);
    r.appendChild(el('th', null, label));
    r.appendChild(el('td', null, value));
    table.appendChild(r);
  }

  function levelWhat(p) {
    // The map files may name what a level is (STEL, TWA, the operator's).
    var w = p.level_kind;
    return typeof w === 'string' && w ? '(' + w + ')' : '';
  }

  function showLegend(features, comp) {
    var list = document.getElementById('legend-levels');
    clear(list);
    var contours = features.filter(function (f) { return f.properties && f.properties.kind === 'contour'; });
    // The highest level first, as the colours go (red, orange, yellow).
    contours.sort(function (a, b) { return (b.properties.level_mg_m3 || 0) - (a.properties.level_mg_m3 || 0); });
    contours.forEach(function (f) {
      var p = f.properties;
      var li = el('li', 'legend-level');
      var sw = el('span', 'swatch');
      var colour = p.fill || LEVEL_COLOURS[(levelIndex(p) || 1) - 1];
      sw.style.background = colour;
      sw.style.borderColor = colour;
      li.appendChild(sw);
      li.appendChild(document.createTextNode(num(p.level_mg_m3, 7) + ' mg/m3 (' + num(p.level_ppm, 7) + ' ppm)'));
      var what = levelWhat(p);
      if (what) li.appendChild(el('span', 'level-what', ' ' + what));
      list.appendChild(li);
    });
    var unreached = [];
    if (comp && Array.isArray(comp.contours)) {
      comp.contours.forEach(function (c) {
        if (c.searched !== false && c.reached === false)
          unreached.push(num(c.level_mg_m3, 7) + ' mg/m3 (' + num(c.level_ppm, 7) + ' ppm)' +
            (typeof c.level_kind === 'string' && c.level_kind ? ' ' + c.level_kind : ''));
      });
    } else {
      features.forEach(function (f) {
        var u = f.properties && (f.properties.unreached_levels_mg_m3);
        if (u && unreached.length === 0) unreached = Array.isArray(u) ? u.map(function (x) { return num(x, 7) + ' mg/m3'; }) : [String(u)];
      });
    }
    document.getElementById('legend-unreached').textContent =
      unreached.length ? 'Not reached: ' + unreached.join('; ') : '';
    var other = document.getElementById('legend-other');
    if (!other.firstChild) {
      [['swatch swatch-corridor', 'Toxic corridor'], ['swatch swatch-source', 'Source'],
       ['swatch swatch-point', 'Receptor (option 2), maximum (option 3)']].forEach(function (x) {
        var li = el('li');
        li.appendChild(el('span', x[0]));
        li.appendChild(document.createTextNode(x[1]));
        other.appendChild(li);
      });
    }
  }

  function showResults(results, comp, features, english) {
    var body = document.getElementById('results-body');
    clear(body);
    var t = el('table', 'figures');
    var r = results || {};
    var first = features.length ? features[0].properties || {} : {};
    row(t, 'Station', (r.station && r.station.name) || first.station);
    row(t, 'Chemical', (r.chemical && r.chemical.name) || first.chemical);
    var rel = r.release || {};
    row(t, 'Release', [rel.type || first.release_type, rel.date || first.release_date, rel.time_lst || first.release_time_lst].filter(Boolean).join(', '));
    var src = r.stages && r.stages.source;
    if (src && typeof src.emission_rate_g_min === 'number') row(t, 'Emission rate', num(src.emission_rate_g_min / 1000, 4) + ' kg/min');
    if (src && typeof src.total_release_mass_g === 'number') row(t, 'Amount released', num(src.total_release_mass_g / 1000, 4) + ' kg');
    if (comp) {
      var head = el('tr', 'head');
      head.appendChild(el('th', null, 'Computation ' + comp.number + ' (option ' + comp.option + ')'));
      head.appendChild(el('td'));
      t.appendChild(head);
      row(t, 'Wind', 'from ' + num(comp.wind_from_deg, 3) + '\u00b0 at ' + num(comp.wind_speed_m_s, 3) + ' m/s');
      row(t, 'Stability (horizontal, vertical)', num(comp.horizontal_stability, 3) + ', ' + num(comp.vertical_stability, 3));
      row(t, 'Averaging time', comp.averaging_time_min !== null && comp.averaging_time_min !== undefined ? num(comp.averaging_time_min, 4) + ' min' : '');
      if (typeof comp.elapsed_time_min === 'number') row(t, 'Picture at', num(comp.elapsed_time_min, 4) + ' min after the release');
      row(t, 'Height of interest', typeof comp.height_of_interest_m === 'number' ? num(comp.height_of_interest_m, 4) + ' m' : '');
      (comp.contours || []).forEach(function (c) {
        var label = 'Max. distance ' + num(c.level_mg_m3, 7) + ' mg/m3';
        var v = !c.reached ? 'not reached' : (english ? num(c.max_distance_m / METRES_PER_MILE, 4) + ' mi' : num(c.max_distance_m, 4) + ' m');
        if (c.beyond_100km) v = 'beyond 100 km';
        row(t, label, v);
      });
      var cor = comp.corridor;
      if (cor) {
        row(t, 'Corridor length', english ? num(cor.length_m / METRES_PER_MILE, 4) + ' mi' : num(cor.length_m, 4) + ' m');
        row(t, 'Corridor direction', 'towards ' + num(cor.bearing_deg, 3) + '\u00b0, \u00b1' + num(cor.half_width_deg, 3) + '\u00b0');
        if (typeof cor.max_extent_time_min === 'number') row(t, 'Corridor at', num(cor.max_extent_time_min, 4) + ' min');
      }
      var loc = comp.location;
      if (loc) {
        row(t, 'Receptor x, y, z', num(loc.x_m, 5) + ', ' + num(loc.y_m, 5) + ', ' + num(loc.z_m, 4) + ' m');
        row(t, 'Concentration there', num(loc.concentration_mg_m3, 4) + ' mg/m3 (' + num(loc.concentration_ppm, 4) + ' ppm)');
      }
      var mx = comp.maximum;
      if (mx) {
        row(t, 'Maximum at height', num(mx.height_m, 4) + ' m');
        row(t, 'Maximum', mx.outcome && mx.outcome !== 'found' ? String(mx.outcome) :
          num(mx.concentration_mg_m3, 4) + ' mg/m3 (' + num(mx.concentration_ppm, 4) + ' ppm) at ' + num(mx.distance_m, 5) + ' m');
      }
    }
    // Times the map files carry (ISO 8601 with the station's offset).
    var own = features.filter(function (f) { return comp && computationOf(f) === comp.number; });
    var times = [['release_time', 'Release time'], ['valid_time', 'Valid at'], ['computed_at', 'Computed']];
    times.forEach(function (t2) {
      for (var i = 0; i < own.length; i++) {
        var v = (own[i].properties || {})[t2[0]];
        if (typeof v === 'string' && v) { row(t, t2[1], v); return; }
      }
    });
    body.appendChild(t);
  }

  function showComputationList(numbers, summaries) {
    var list = document.getElementById('computation-list');
    clear(list);
    numbers.slice().reverse().forEach(function (n) {
      var li = el('li', n === state.selected ? 'selected' : '');
      var label = el('label');
      var radio = el('input');
      radio.type = 'radio';
      radio.name = 'computation';
      radio.value = String(n);
      radio.checked = n === state.selected;
      radio.addEventListener('change', function () { state.selected = n; state.fitted = null; draw(); });
      label.appendChild(radio);
      label.appendChild(document.createTextNode(' ' + (summaries[n] || 'Computation ' + n)));
      li.appendChild(label);
      list.appendChild(li);
    });
  }

  var current = { hazard: null, results: null, version: 0 };

  function draw() {
    var features = (current.hazard && Array.isArray(current.hazard.features)) ? current.hazard.features : [];
    var results = current.results;
    var station = stationOf(results, features);
    var english = !!(station && station.english);
    var byComp = {};
    features.forEach(function (f) { var c = computationOf(f); (byComp[c] = byComp[c] || []).push(f); });
    var numbers = Object.keys(byComp).map(Number).sort(function (a, b) { return a - b; });
    var comps = {};
    var summaries = {};
    ((results && results.computations) || []).forEach(function (c) {
      comps[c.number] = c;
      summaries[c.number] = 'Computation ' + c.number + ': option ' + c.option + ', wind from ' + num(c.wind_from_deg, 3) + '\u00b0';
    });
    // A new case (another station, chemical or release, or fewer
    // computations than before) starts the page again.
    var key = JSON.stringify([station && station.name, station && station.lat, station && station.lon,
      results && results.chemical && results.chemical.name, results && results.release]);
    var latestNumber = numbers.length ? numbers[numbers.length - 1] : null;
    var previousLatest = state.computations.length ? state.computations[state.computations.length - 1] : null;
    if (key !== state.caseKey || numbers.length < state.computations.length) {
      state.caseKey = key;
      state.selected = latestNumber;
      state.fitted = null;
    } else if (numbers.indexOf(state.selected) < 0 || (state.selected === previousLatest && latestNumber !== previousLatest)) {
      // A new computation is shown in full as it arrives, unless an
      // earlier one was picked.
      state.selected = latestNumber;
    }
    state.computations = numbers;

    earlierLayer.clearLayers();
    latestLayer.clearLayers();
    var showEarlier = document.getElementById('show-earlier').checked;
    var selectedLayer = null;
    numbers.forEach(function (n) {
      var isSelected = n === state.selected;
      if (!isSelected && !showEarlier) return;
      var layer = layerFor(byComp[n], isSelected);
      (isSelected ? latestLayer : earlierLayer).addLayer(layer);
      if (isSelected) selectedLayer = layer;
    });

    useScale(english);
    var reach = 0;
    if (station && selectedLayer) {
      var b = selectedLayer.getBounds();
      if (b.isValid()) {
        var centre = L.latLng(station.lat, station.lon);
        [b.getNorthWest(), b.getNorthEast(), b.getSouthWest(), b.getSouthEast()].forEach(function (c) {
          reach = Math.max(reach, centre.distanceTo(c));
        });
      }
    }
    drawRings(station, english, reach);
    var fitKey = state.caseKey + '|' + state.selected + '|' + numbers.length;
    if (state.fitted !== fitKey) {
      state.fitted = fitKey;
      if (selectedLayer && selectedLayer.getBounds().isValid() && reach > 1) {
        // Centred on the station: the features' box and its mirror image
        // through the station.
        var fb = selectedLayer.getBounds();
        var lat0 = station.lat, lon0 = station.lon;
        var dLat = Math.max(Math.abs(fb.getNorth() - lat0), Math.abs(fb.getSouth() - lat0));
        var dLon = Math.max(Math.abs(fb.getEast() - lon0), Math.abs(fb.getWest() - lon0));
        map.fitBounds([[lat0 - dLat, lon0 - dLon], [lat0 + dLat, lon0 + dLon]], { padding: [20, 20], maxZoom: 17, animate: false });
      } else if (station) {
        map.setView([station.lat, station.lon], 14, { animate: false });
      }
    }
    drawGraticule();
    var selectedFeatures = state.selected !== null ? byComp[state.selected] : [];
    showLegend(selectedFeatures, comps[state.selected]);
    showResults(results, comps[state.selected], features, english);
    showComputationList(numbers, summaries);
    var name = station && station.name ? station.name : '';
    document.getElementById('title').textContent = name ? 'KORVA hazard map: ' + name : 'KORVA hazard map';
    document.title = name ? 'KORVA: ' + name : 'KORVA hazard map';
    window.korvaMap = { version: current.version, redrawnAt: Date.now(), computations: numbers.length, selected: state.selected };
    document.body.setAttribute('data-version', String(current.version));
  }

  document.getElementById('show-earlier').addEventListener('change', draw);
  document.getElementById('print').addEventListener('click', function () { window.print(); });
  window.addEventListener('beforeprint', function () { map.invalidateSize(); });

  var events = new EventSource('/events');
  events.addEventListener('case', function (e) {
    var data;
    try { data = JSON.parse(e.data); } catch (err) { return; }
    current = { hazard: data.hazard, results: data.results, version: data.version };
    draw();
    setStatus(data.hazard ? 'LIVE' : 'LIVE: NO MAP YET', 'status-live');
  });
  events.addEventListener('open', function () { setStatus('LIVE', 'status-live'); });
  events.addEventListener('error', function () { setStatus('CONNECTION LOST: RETRYING', 'status-lost'); });
})();
