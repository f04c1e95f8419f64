// Reads every case folder given with the parsers of a web BMS player and
// checks that each note comes at its marker's time with the expected
// number and file. Usage: node read_charts.js MODULES CASE...
// (MODULES: the node_modules folder where `npm ci` put the readers.)
'use strict'
const fs = require('fs')
const path = require('path')
const Module = require('module')

const [modules, ...cases] = process.argv.slice(2)
const load = (name) => Module.createRequire(path.join(modules, 'x.js'))(name)
const BMS = load('bms')
const Bmson = load('bmson')

let failures = 0
function check(ok, what) {
  if (ok) return
  failures++
  console.log('  ' + what)
}
const near = (a, b, tolerance = 1e-6) => Math.abs(a - b) <= tolerance

// expected.txt: "bpm X", "bms FILE", "note TICK NUMBER FILE", "bmson FILE",
// "stem START_QUARTER_TICKS FILE", then that stem's "mark TICK" lines.
function readExpected(folder) {
  const expected = { notes: [], stems: [] }
  for (const line of fs.readFileSync(path.join(folder, 'expected.txt'), 'utf8').split('\n')) {
    const [word, ...rest] = line.split(' ')
    if (word === 'bpm') expected.bpm = Number(rest[0])
    else if (word === 'bms') expected.bms = rest.join(' ')
    else if (word === 'bmson') expected.bmson = rest.join(' ')
    else if (word === 'note') expected.notes.push({ tick: +rest[0], number: +rest[1], file: rest.slice(2).join(' ') })
    else if (word === 'stem') expected.stems.push({ start: +rest[0], file: rest.slice(1).join(' '), marks: [] })
    else if (word === 'mark') expected.stems[expected.stems.length - 1].marks.push(+rest[0])
  }
  return expected
}

const byTime = (a, b) => a.time - b.time || a.number - b.number

function readBms(folder, expected) {
  const text = BMS.Reader.read(fs.readFileSync(path.join(folder, expected.bms)))
  const { chart, warnings } = BMS.Compiler.compile(text)
  check(warnings.length === 0, 'warnings: ' + JSON.stringify(warnings))
  for (const header of ['genre', 'artist', 'playlevel', 'rank', 'total'])
    check(chart.headers.get(header) !== undefined, 'no #' + header.toUpperCase())
  check(+chart.headers.get('bpm') === expected.bpm, 'BPM ' + chart.headers.get('bpm'))
  const timing = BMS.Timing.fromBMSChart(chart)
  const keysounds = BMS.Keysounds.fromBMSChart(chart)
  const read = BMS.Notes.fromBMSChart(chart).all().map((note) => ({
    time: timing.beatToSeconds(note.beat),
    number: parseInt(note.keysound, 36),
    file: keysounds.get(note.keysound),
    bgm: note.column === undefined,
  }))
  const want = expected.notes.map((note) => ({ time: (note.tick * 60) / (expected.bpm * 48), ...note }))
  read.sort(byTime)
  want.sort(byTime)
  check(read.length === want.length, `${read.length} notes read, ${want.length} expected`)
  for (let k = 0; k < Math.min(read.length, want.length); k++) {
    const [r, w] = [read[k], want[k]]
    check(
      r.bgm && near(r.time, w.time) && r.number === w.number && r.file === w.file,
      `note ${k}: read ${JSON.stringify(r)}, expected tick ${w.tick} ${JSON.stringify(w)}`
    )
  }
}

function readBmson(folder, expected) {
  const bmson = JSON.parse(fs.readFileSync(path.join(folder, expected.bmson), 'utf8'))
  const secondsPerTick = 60 / (expected.bpm * 48)
  const halfPulse = secondsPerTick / 10
  check(bmson.info.init_bpm === expected.bpm, 'init_bpm ' + bmson.info.init_bpm)
  const { timing, notes, keysounds } = Bmson.musicalScoreForBmson(bmson)
  const beatForPulse = Bmson.beatForPulseForBmson(bmson)
  // The player starts each sound once, from its beginning.
  const started = notes.all()
  check(started.length === expected.stems.length, `${started.length} sounds started`)
  check(bmson.sound_channels.length === expected.stems.length, `${bmson.sound_channels.length} channels`)
  const bars = Bmson.barLinesForBmson(bmson)
  let lastTime = 0
  expected.stems.forEach((stem, k) => {
    const channel = bmson.sound_channels[k] || { name: '', notes: [] }
    check(channel.name === stem.file, `channel ${k} names ${channel.name}, not ${stem.file}`)
    const start = started.find((note) => keysounds.get(note.keysound) === stem.file)
    check(start && start.column === undefined && start.keysoundStart === 0, `${stem.file} is not started as BGM`)
    if (!start) return
    const startTime = timing.beatToSeconds(start.beat)
    check(near(startTime, (Math.max(stem.start, 0) / 4) * secondsPerTick, halfPulse), `${stem.file} starts at ${startTime}`)
    // Every later marker continues the sound there: its time in the chart,
    // and the sound's position then is where the slice at that marker starts.
    const continued = channel.notes.filter((note) => note.c).map((note) => timing.beatToSeconds(beatForPulse(note.y)))
    const marks = stem.marks.map((tick) => tick * secondsPerTick).filter((time) => time > startTime + 1e-9)
    check(continued.length === marks.length, `${stem.file}: ${continued.length} notes continue, ${marks.length} marks after its start`)
    marks.forEach((time, m) => {
      const position = continued[m] - startTime
      const slicePosition = time - (Math.max(stem.start, 0) / 4) * secondsPerTick
      check(near(continued[m], time) && near(position, slicePosition, halfPulse),
        `${stem.file}: mark at ${time} s read at ${continued[m]} s, sound position ${position} not ${slicePosition}`)
      lastTime = Math.max(lastTime, time)
    })
  })
  const lastBar = bars.length ? timing.beatToSeconds(bars[bars.length - 1]) : -1
  check(bars.length > 1 && lastBar >= lastTime, `bar lines up to ${lastBar} s, last mark at ${lastTime} s`)
  check(bars.every((beat, k) => beat === 4 * k), 'bar lines every measure: ' + bars.slice(0, 4).join(','))
  check(Bmson.songInfoForBmson(bmson).title !== '', 'no title')
}

for (const folder of cases) {
  const before = failures
  const expected = readExpected(folder)
  if (expected.bms) readBms(folder, expected)
  if (expected.bmson) readBmson(folder, expected)
  console.log(`${failures === before ? 'ok  ' : 'FAIL'} ${folder}`)
}
process.exit(failures === 0 ? 0 : 1)
