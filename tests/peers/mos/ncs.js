// A newsroom system built on the MOS library: it connects to the prompter's listener on
// loopback (upper port PORT, lower port PORT - 1), waits for its heartbeats to be answered,
// asks for the machine information, sends a running order of two stories and reads it back,
// reorders it with element actions, sends a story's text twice, replaces the running order,
// then creates, lists and deletes a second running order. With CUEPORT given it then listens
// there as the newsroom system (lower CUEPORT - 1, query CUEPORT + 1), sends S4's text with a
// video item, prints "prompt" and collects the roItemCue messages the prompter sends while it
// prompts. Prints what it received as one JSON line; exits 1 on any failure.
'use strict'
const { MosConnection, getMosTypes } = require('@mos-connection/connector')

const port = Number(process.argv[2])
const mosID = process.argv[3] || 'PROMPTER'
const cuePort = Number(process.argv[4] || 0)
const types = getMosTypes(false)
const text = (value) => types.mosString128.stringify(value)

function fail(why) {
  console.error('ncs: ' + why)
  process.exit(1)
}

async function until(condition, ms, what) {
  const end = Date.now() + ms
  while (!condition()) {
    if (Date.now() > end) fail('timed out waiting for ' + what)
    await new Promise((resolve) => setTimeout(resolve, 50))
  }
}

async function main() {
  const connection = new MosConnection({
    mosID,
    acceptsConnections: false,
    profiles: { 0: true, 1: true, 2: true },
  })
  connection.on('error', (error) => console.error('ncs: connection error', error))
  await connection.init()
  const device = await connection.connect({
    primary: {
      id: 'NCS1',
      host: '127.0.0.1',
      ports: { lower: port - 1, upper: port, query: port + 1 },
      dontUseQueryPort: true,
      timeout: 5000,
      heartbeatInterval: 500,
    },
  })
  // The library marks the connection up once its heartbeats on both ports are answered.
  await until(() => device.getConnectionStatus().PrimaryConnected, 10000, 'heartbeat replies')
  const info = await device.requestMachineInfo()
  const ack = await device.sendCreateRunningOrder({
    ID: types.mosString128.create('RO1'),
    Slug: types.mosString128.create('Evening news'),
    Stories: [
      { ID: types.mosString128.create('S1'), Slug: types.mosString128.create('Opening'), Items: [] },
      { ID: types.mosString128.create('S2'), Slug: types.mosString128.create('Weather'), Items: [] },
    ],
  })
  // Reordered with element actions, ending where it began: S1, S3, S2 / S2, S3, S1 /
  // S1, S2, S3 / S1, S2.
  const id = (value) => types.mosString128.create(value)
  const ro1 = id('RO1')
  const actions = [
    await device.sendROInsertStories({ RunningOrderID: ro1, StoryID: id('S2') }, [
      { ID: id('S3'), Slug: id('Sport'), Items: [] },
    ]),
    await device.sendROSwapStories({ RunningOrderID: ro1 }, id('S1'), id('S2')),
    await device.sendROMoveStories({ RunningOrderID: ro1, StoryID: id('S2') }, [id('S1')]),
    await device.sendRODeleteStories({ RunningOrderID: ro1 }, [id('S3')]),
  ].map((reply) => text(reply.Status))
  const listed = await device.sendRequestRunningOrder(types.mosString128.create('RO1'))
  // S2's text, sent twice (the second replaces the first), then the running order replaced by
  // S2 and a new S4.
  const story = (Body) => ({ ID: id('S2'), Slug: id('Weather'), RunningOrderId: ro1, Body })
  const sent = [
    await device.sendRunningOrderStory(story([{ Type: 'p', Content: 'Good evening' }])),
    await device.sendRunningOrderStory(story([{ Type: 'p', Content: 'Sunny & warm' }])),
  ].map((reply) => text(reply.Status))
  const replaced = await device.sendReplaceRunningOrder({
    ID: ro1,
    Slug: id('Evening news'),
    Stories: [
      { ID: id('S2'), Slug: id('Weather'), Items: [] },
      { ID: id('S4'), Slug: id('Close'), Items: [] },
    ],
  })
  // A second running order, created and deleted again.
  const other = await device.sendCreateRunningOrder({
    ID: types.mosString128.create('RO2'),
    Slug: types.mosString128.create('Late news'),
    Stories: [{ ID: types.mosString128.create('L1'), Slug: types.mosString128.create('Late'), Items: [] }],
  })
  const all = await device.sendRequestAllRunningOrders()
  const deleted = await device.sendDeleteRunningOrder(types.mosString128.create('RO2'))
  const cues = cuePort ? await collectCues(device, ro1, id) : []
  console.log(
    JSON.stringify({
      cues,
      actions,
      sent,
      replaceStatus: text(replaced.Status),
      listed: listed ? listed.Stories.map((s) => text(s.ID)) : null,
      otherStatus: text(other.Status),
      all: all.map((ro) => text(ro.ID)),
      deleteStatus: text(deleted.Status),
      connected: device.getConnectionStatus().PrimaryConnected,
      manufacturer: text(info.manufacturer),
      model: text(info.model),
      mosRev: text(info.mosRev),
      roID: text(ack.ID),
      roStatus: text(ack.Status),
      stories: ack.Stories.map((s) => text(s.ID)),
    })
  )
  await device.dispose()
  await connection.dispose()
  process.exit(0)
}

// The newsroom system's own listener receives the prompter's cue events; each is answered
// (the library refuses what it does not handle, which the prompter accepts as an answer).
async function collectCues(device, ro1, id) {
  const listener = new MosConnection({
    mosID: 'NCS1',
    acceptsConnections: true,
    isNCS: true,
    profiles: { 0: true, 1: true, 2: true },
    ports: { lower: cuePort - 1, upper: cuePort, query: cuePort + 1 },
  })
  listener.on('error', (error) => console.error('ncs: listener error', error))
  const cues = []
  listener.on('rawMessage', (_source, type, message) => {
    if (type !== 'recieved' || !message.includes('<roItemCue>')) return
    const value = (tag) => {
      const found = message.match(new RegExp('<' + tag + '>([^<]*)</' + tag + '>'))
      return found ? found[1] : ''
    }
    cues.push([value('roID'), value('storyID'), value('itemID'), value('roEventType')].join('/'))
  })
  await listener.init()
  const sent = await device.sendRunningOrderStory({
    ID: id('S4'),
    Slug: id('Close'),
    RunningOrderId: ro1,
    Body: [
      { Type: 'p', Content: 'Good night' },
      { Type: 'storyItem', Content: { ID: id('I1'), ObjectID: id('OBJ1'), MOSID: 'VID', Slug: id('Clip') } },
      { Type: 'p', Content: 'from all of us' },
    ],
  })
  if (text(sent.Status) !== 'OK') fail('story with an item: ' + text(sent.Status))
  // The test starts the prompt now and stops once the cues have come.
  console.log('prompt')
  const want = ['RO1/S2//Prompter', 'RO1/S4//Prompter', 'RO1/S4/I1/Prompter']
  await until(() => want.every((cue) => cues.includes(cue)), 30000, 'cues ' + JSON.stringify(cues))
  await listener.dispose()
  return cues
}

main().catch((error) => fail(error && error.stack ? error.stack : String(error)))
